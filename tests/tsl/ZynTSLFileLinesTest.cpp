#include "TslTestSupport.h"
#include <random>

using ZynTSLFileLinesTest = TslTest;

// A read splits its text into the lines a plain split by line feeds gives: on random files of lines of
// every length (empty, around the sixteen bytes looked at together, longer than the parts the text is split
// in, so that a part holds no line feed at all), of '<', quotes and carriage returns anywhere, with either
// line end, each entity is found at the line its element starts on, and a file of no entities is written
// back byte for byte.
TEST_F(ZynTSLFileLinesTest, LinesAreThoseOfAPlainSplit)
{
    std::mt19937 random(6103);
    const std::string bytes = "ab <>/=\"\r";
    // Long lines repeat a random piece, so that a file past a part is made quickly.
    const auto someLine = [&]
    {
        const unsigned kind = random() % 12;
        const std::size_t length = kind == 0   ? 0
                                   : kind == 1 ? 14 + random() % 5
                                   : kind == 2 ? 65530 + random() % 12
                                               : random() % 90;
        std::string piece;
        for (std::size_t n = 0; n < std::min<std::size_t>(length, 97); ++n)
            piece += bytes[random() % bytes.size()];
        std::string line;
        while (line.size() < length)
            line += piece;
        line.resize(length);
        // A line of text only, never an element's beginning.
        if (!line.empty() && line[0] == '<')
            line[0] = 'a';
        return line;
    };
    for (int round = 0; round < 60; ++round)
    {
        ZynTSLFile::ResetModelForTests();
        const bool withEntities = round % 2 == 0;
        const std::string eol = round % 3 == 0 ? "\r\n" : "\n";
        std::vector<std::string> body;
        // The lines of the body its elements start on, by their ids.
        std::map<std::string, std::size_t> elementLines;
        for (int line = static_cast<int>(random() % 200); line > 0; --line)
        {
            if (withEntities && random() % 6 == 0)
            {
                const std::string id = "ID" + std::to_string(100 + body.size());
                elementLines[id] = body.size();
                body.push_back("<J0prtmst x-id=\"" + id + "\" Partnumber=\"P\"/>");
            }
            else
                body.push_back(someLine());
        }
        const std::string text = TslText(body, eol);
        // The body's first line is the one after the file's opening lines.
        const std::size_t before = static_cast<std::size_t>(std::count(
            text.begin(), text.begin() + static_cast<std::ptrdiff_t>(TslText({"@"}, eol).find('@')), '\n'));
        SCOPED_TRACE(round);
        const std::string out = folder.File("out.tsl");
        ZynTSLFile* file = Read(folder.Write("lines.tsl", text), out);
        ASSERT_EQ(file->GetEntities().size(), elementLines.size());
        for (ZynTSLEntity* entity : file->GetEntities())
        {
            const std::size_t line = elementLines.at(entity->GetPrefixedId()) + before + 1;
            EXPECT_EQ(file->GetEntityAtLine(static_cast<int>(line), 1), entity) << entity->GetPrefixedId();
            EXPECT_EQ(file->GetEntityAtLine(static_cast<int>(line), 0), entity) << entity->GetPrefixedId();
        }
        if (!withEntities)
        {
            file->WriteOutFile();
            // The write-back tells in the authorship banner that it patched the file.
            std::string written = ReadWholeFile(out);
            const std::size_t mark = written.find(" [rewritten (patched) by ");
            ASSERT_NE(mark, std::string::npos);
            written.erase(mark, written.find(']', mark) + 1 - mark);
            EXPECT_TRUE(written == text);
        }
        EXPECT_EQ(file->HasError(), 0);
    }
}
