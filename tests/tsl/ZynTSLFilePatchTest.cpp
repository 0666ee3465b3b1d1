#include "TslTestSupport.h"
#include <filesystem>

// The bytes a read of a file writes back and the read's log lines (without the warning only the process's
// first read gives): once as read, once with the entities' lines dropped.
struct WrittenBackTwice
{
    std::string written[2];
    std::string logs[2];
};

class ZynTSLFilePatchTest : public TslTest
{
protected:
    void WriteBackWithAndWithoutDrop(const std::string& path, std::size_t entities, bool addEntity,
                                     WrittenBackTwice& result)
    {
        for (int drop = 0; drop <= 1; ++drop)
        {
            ZynTSLFile::ResetForTests();
            ZynTSLEntityGrid::ResetForTests();
            ZynTSLEntity::ResetForTests();
            const std::string out = folder.File("out.tsl");
            ZynTSLFile* file = Read(path, out);
            ASSERT_EQ(file->GetEntities().size(), entities);
            if (drop)
                file->DropEntityLineTexts();
            ZynTSLEntity added("J0prtmst", TSL_ENTITY_SOURCE_INTERNAL);
            added.SetAttrVal("Partnumber", "NEW");
            if (addEntity)
                file->AddAddtlEntity(&added);
            ZynTSLEntity::SetSerializationMode(TSL_SERIALIZATION_FINAL_OUTPUT);
            file->WriteOutFile();
            ZynTSLEntity::SetSerializationMode(TSL_SERIALIZATION_UNDEFINED);
            result.written[drop] = ReadWholeFile(out);
            std::string log = Log();
            log.erase(0, log.rfind("Opening  input tsl file"));
            const std::string once = "@@ WARNING : Called Tslify for x-id\n";
            if (const std::size_t at = log.find(once); at != std::string::npos)
                log.erase(at, once.size());
            result.logs[drop] = log;
        }
    }
};

namespace
{
std::vector<std::string> Body()
{
    return {
        "<J0prtmst x-id=\"ID2001\" Class=\"j0PrtMst\" Partnumber=\"P-1\"/>",
        "<J0prtver x-id=\"ID2002\"",
        "  Class=\"j0PrtVer\"",
        "  Nomenclature=\"Bolt &lt;M8&gt;\"",
        "/>",
        "<Itemrev x-id=\"ID2003\" Class=\"ItemRev\" Left-r=\"ID2001\" Right-r=\"ID2002\" Class1=\"j0PrtMst\" "
        "Class2=\"j0PrtVer\"/>"};
}

std::vector<std::map<std::string, std::string>> Attributes(const std::vector<ZynTSLEntity*>& entities)
{
    std::vector<std::map<std::string, std::string>> result;
    for (const ZynTSLEntity* entity : entities)
        result.push_back(entity->GetAttributes());
    return result;
}
} // namespace

TEST_F(ZynTSLFilePatchTest, PatchInPlaceKeepsEverythingButTheBanner)
{
    for (const std::string eol : {"\n", "\r\n"})
    {
        ZynTSLFile::ResetForTests();
        ZynTSLEntityGrid::ResetForTests();
        const std::string path = folder.Write("patch.tsl", TslText(Body(), eol));
        ZynTSLFile* file = Read(path, path);
        const auto before = Attributes(file->GetEntities());
        ZynTSLEntity::SetSerializationMode(TSL_SERIALIZATION_FINAL_OUTPUT);
        file->WriteOutFile();
        ZynTSLEntity::SetSerializationMode(TSL_SERIALIZATION_UNDEFINED);
        EXPECT_FALSE(std::filesystem::exists(path + "_TEMP_FILE_POSTFIX"));
        const std::string written = ReadWholeFile(path);
        EXPECT_NE(written.find("File written by Tessal server [rewritten (patched) by KOR/TivenNX R391.5]"),
                  std::string::npos);
        // Every line keeps the line end of its input.
        std::size_t lf = 0, crlf = 0;
        for (std::size_t i = 0; i < written.size(); ++i)
            if (written[i] == '\n')
                (i > 0 && written[i - 1] == '\r') ? ++crlf : ++lf;
        EXPECT_EQ(eol == "\n" ? crlf : lf, 0u) << eol.size();

        ZynTSLFile::ResetForTests();
        ZynTSLEntityGrid::ResetForTests();
        ZynTSLEntity::ResetForTests();
        ZynTSLFile* again = Read(path);
        EXPECT_EQ(Attributes(again->GetEntities()), before);
    }
}

TEST_F(ZynTSLFilePatchTest, ErrorFlagLeavesTheInputUntouched)
{
    const std::string path = folder.Write("patch.tsl", TslText(Body()));
    const std::string original = ReadWholeFile(path);
    ZynTSLFile* file = Read(path, path);
    file->SetError();
    file->WriteOutFile();
    EXPECT_EQ(ReadWholeFile(path), original);
    EXPECT_TRUE(
        Logged("An error occurred during tsl file patch, leave the original file untouched : " + path));
    EXPECT_THROW(file->WriteOutFile(), ZynError);
    EXPECT_TRUE(Logged("ZynTSLFile::WriteOutFile - no out stream"));
}

TEST_F(ZynTSLFilePatchTest, AdditionalEntitiesFollowTheLastEntity)
{
    const std::string path = folder.Write("patch.tsl", TslText(Body()));
    const std::string out = folder.File("out.tsl");
    ZynTSLFile* file = Read(path, out);
    ZynTSLEntity added("J0prtmst", TSL_ENTITY_SOURCE_INTERNAL);
    added.SetAttrVal("Partnumber", "NEW");
    file->AddAddtlEntity(&added);
    file->AddAddtlEntity(file->GetEntities()[0]);
    EXPECT_EQ(file->GetAddtlEntities().size(), 1u);
    EXPECT_EQ(added.GetId(), std::to_string(2003 + 20 + 1));
    file->WriteOutFile();
    const std::string written = ReadWholeFile(out);
    const std::size_t relation = written.find("<Itemrev");
    const std::size_t newOne = written.find("Partnumber=\"NEW\"");
    const std::size_t footer = written.find("</osb:uos>");
    EXPECT_LT(relation, newOne);
    EXPECT_LT(newOne, footer);
    EXPECT_EQ(ReadWholeFile(path).find("NEW"), std::string::npos);
}

TEST_F(ZynTSLFilePatchTest, AdditionalEntitiesOfAFileWithoutEntities)
{
    const std::string path = folder.Write("empty.tsl", TslText({}));
    ZynTSLFile* file = Read(path, path);
    ZynTSLEntity added("J0prtmst", TSL_ENTITY_SOURCE_INTERNAL);
    file->AddAddtlEntity(&added);
    file->WriteOutFile();
    const std::string written = ReadWholeFile(path);
    const std::size_t newOne = written.find("<J0prtmst");
    ASSERT_NE(newOne, std::string::npos);
    EXPECT_LT(newOne, written.find("</osb:uos>"));
}

TEST_F(ZynTSLFilePatchTest, SuppressedEntityDisappearsWithItsRelation)
{
    const std::string path = folder.Write("patch.tsl", TslText(Body()));
    ZynTSLFile* file = Read(path, path);
    file->GetEntities()[0]->SetOutputActivation(0);
    ZynTSLEntity::SetSerializationMode(TSL_SERIALIZATION_FINAL_OUTPUT);
    file->WriteOutFile();
    const std::string written = ReadWholeFile(path);
    EXPECT_EQ(written.find("J0prtmst"), std::string::npos);
    EXPECT_EQ(written.find("Itemrev"), std::string::npos);
    EXPECT_NE(written.find("<J0prtver x-id=\"ID2002\""), std::string::npos);
}

// Once the entities' lines are dropped, the write-back gives the same bytes and logs the same: lines between
// and around the elements, each element's line end (taken over by the entity written in its place and by
// the additional entities after the last one), elements the scan does not keep (an osb list), and an
// authorship banner that only an element's value holds.
TEST_F(ZynTSLFilePatchTest, DroppedEntityLinesWriteTheSameFile)
{
    const std::vector<std::string> body = {
        "<J0prtver x-id=\"ID2001\"",
        "  Class=\"j0PrtVer\"",
        "  Nomenclature=\"Bolt &lt;M8&gt;\"",
        "  J0destablist-r=\"ID2002\"",
        "/>",
        "<osb:ctn x-id=\"ID2002\" ctype=\"osb:ctn[]\">",
        "  <c>ID2003</c>",
        "</osb:ctn>",
        "<osb:string x-id=\"ID2003\" val=\"T1\"/>",
        "stray text",
        "",
        "<J0prtmst x-id=\"ID2004\"",
        "  Partnumber=\"A\"",
        "  Nomenclature=\"File written by kolvat\"",
        "</J0prtmst>",
        "<!-- a note -->",
        "<Itemrev x-id=\"ID2005\" Class=\"ItemRev\" Left-r=\"ID2004\" Right-r=\"ID2001\" Class1=\"j0PrtMst\" "
        "Class2=\"j0PrtVer\"/>"};
    const struct
    {
        const char* name;
        const char* eol;
        bool banner;
        bool added;
    } cases[] = {{"lf", "\n", true, false},
                 {"crlf", "\r\n", true, true},
                 {"banner only in a value, lf", "\n", false, true},
                 {"banner only in a value, crlf", "\r\n", false, false}};
    for (const auto& c : cases)
    {
        std::string text = TslText(body, c.eol);
        if (!c.banner)
            text.replace(text.find("File written by Tessal server"), 29, "Written elsewhere");
        const std::string path = folder.Write("in.tsl", text);
        WrittenBackTwice back;
        ASSERT_NO_FATAL_FAILURE(WriteBackWithAndWithoutDrop(path, 3, c.added, back)) << c.name;
        const auto& written = back.written;
        const auto& logs = back.logs;
        EXPECT_EQ(written[1], written[0]) << c.name;
        EXPECT_EQ(logs[1], logs[0]) << c.name;
        EXPECT_NE(written[0].find("stray text"), std::string::npos) << c.name;
        EXPECT_EQ(logs[0].find("Could not adjust"), std::string::npos) << c.name;
    }
}

// The banners and carriage returns of a long text are noted part by part as it is split into lines: a banner
// that a value holds across the end of a part, and carriage returns only far into the text, still keep the
// dropped lines writing the same file.
TEST_F(ZynTSLFilePatchTest, DroppedEntityLinesOfALongTextWriteTheSameFile)
{
    constexpr std::size_t kPart = std::size_t{1} << 16;
    const std::string banner = "File written by kolvat";
    const auto body = [&](std::size_t pad)
    {
        return std::vector<std::string>{std::string(pad, 'x'),  "<J0prtmst x-id=\"ID2004\"",
                                        "  Partnumber=\"A\"",   "  Nomenclature=\"" + banner + "\"",
                                        "</J0prtmst>",          "<J0prtver x-id=\"ID2001\"",
                                        "  Class=\"j0PrtVer\"", "/>"};
    };
    // The value holds the file's only banner.
    const auto textOf = [&](std::size_t pad)
    {
        std::string text = TslText(body(pad));
        return text.replace(text.find("File written by Tessal server"), 29, "Written elsewhere");
    };
    const std::size_t unpadded = textOf(0).find(banner);
    for (const bool crFarIn : {false, true})
        for (std::size_t before = 0; before <= banner.size() + 1; ++before)
        {
            SCOPED_TRACE(testing::Message() << crFarIn << " " << before);
            std::string text = textOf(kPart - before - unpadded);
            ASSERT_EQ(text.find(banner), kPart - before);
            // A carriage return only on the line that ends the element after the banner.
            if (crFarIn)
                text.insert(text.find("\n", text.find("</J0prtmst>")), "\r");
            const std::string path = folder.Write("in.tsl", text);
            WrittenBackTwice back;
            ASSERT_NO_FATAL_FAILURE(WriteBackWithAndWithoutDrop(path, 2, false, back));
            const auto& written = back.written;
            const auto& logs = back.logs;
            EXPECT_EQ(written[1], written[0]);
            EXPECT_EQ(logs[1], logs[0]);
            EXPECT_EQ(logs[0].find("Could not adjust"), std::string::npos);
        }
}

// An id outside ASCII is written in the file's encoding, as the values that refer to it are, so the patched
// file reads back with the same ids; a byte that is no UTF-8 of its own after a letter included.
TEST_F(ZynTSLFilePatchTest, AnIdOutsideAsciiReadsBackTheSameAfterAPatch)
{
    for (const std::string id : {"\xC3\x9B\x90", "ID\xC3\xA9t\xC3\xA9", "e\xC3\x9B"})
    {
        SCOPED_TRACE(id);
        ZynTSLFile::ResetForTests();
        ZynTSLEntityGrid::ResetForTests();
        ZynTSLEntity::ResetForTests();
        const std::string path = folder.Write(
            "patch.tsl", TslText({"<J0prtmst x-id=\"" + id + "\" Class=\"j0PrtMst\" Partnumber=\"P\"/>"}));
        ZynTSLFile* file = Read(path, path);
        ASSERT_EQ(file->GetEntities().size(), 1u);
        const std::string before = file->GetEntities()[0]->GetId();
        ZynTSLEntity::SetSerializationMode(TSL_SERIALIZATION_FINAL_OUTPUT);
        file->WriteOutFile();
        ZynTSLEntity::SetSerializationMode(TSL_SERIALIZATION_UNDEFINED);

        ZynTSLFile::ResetForTests();
        ZynTSLEntityGrid::ResetForTests();
        ZynTSLEntity::ResetForTests();
        ZynTSLFile* again = Read(path);
        ASSERT_EQ(again->GetEntities().size(), 1u) << ReadWholeFile(path);
        EXPECT_EQ(again->GetEntities()[0]->GetId(), before) << ReadWholeFile(path);
    }
}
