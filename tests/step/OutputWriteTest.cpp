/*
 * Writes STEP models through the global gSdai session into temporary files and checks the text on
 * disk or the log. Options are set first, then a model is created or read, given its header and
 * written; the header goes to the session's current model, so the order of these calls matters.
 * The later tests let WriteOutputModels walk the registered models and check which ones reach the
 * disk, what happens when one cannot be saved and when two share a target. The dump test needs no
 * file and compares a string stream.
 */
#include "ModelTestSupport.h"
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynModel.h"
#include "ZynModelRegistry.h"
#include "ZynRoxLumen.h"
#include "ZynSdaiError.h"
#include <gtest/gtest.h>
#include <sstream>

namespace
{
// The header section of a written file, one entity a line.
std::vector<std::string> HeaderLines(const std::string& text)
{
    // Cuts the text at "DATA;" so that data lines are never looked at. Without that marker find
    // answers npos and substr keeps the whole text, so a broken file still shows its header lines
    // in a failure.
    std::vector<std::string> lines;
    std::istringstream in(text.substr(0, text.find("DATA;")));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("FILE_", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The file_name line without its time stamp (the second attribute).
std::string WithoutTimeStamp(std::string line)
{
    // The first "'," closes the name and the second closes the time stamp. FILE_NAME('a','T',(''))
    // has them at 12 and 16; erasing 4 characters from 14 removes 'T', with its comma and leaves
    // FILE_NAME('a',('')). A name that itself holds "'," would shift both positions.
    const size_t first = line.find("',");
    const size_t second = line.find("',", first + 2);
    return line.erase(first + 2, second - first);
}

// A small ISO 10303-21 file of one product with the given file_name line.
std::string OneProductFile(const std::string& fileNameLine)
{
    // An empty fileNameLine leaves a blank line, which gives a header without FILE_NAME; the
    // sending system test relies on this.
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n" + fileNameLine +
           "\nFILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n"
           "#1=PRODUCT('p','p','',());\nENDSEC;\nEND-ISO-10303-21;\n";
}

class OutputWriting : public ModelSessionTest
{
protected:
    // Writes the header of a new output model and the model itself; answers the written text.
    std::string WriteHeaderFile(const std::string& name)
    {
        // The new model has to come first, because WriteHeader takes no model argument and throws
        // when none is current.
        ZynCDAModelStep* model = NewOutputModel(temp.File(name));
        gSdai.WriteHeader("AUTOMOTIVE_DESIGN");
        gSdai.WriteModel(model);
        return ModelFileText(model->GetTargetName());
    }
};
} // namespace

TEST_F(OutputWriting, HeaderWithoutHeaderOptions)
{
    // With no header options set, the input path is the sole description entry, the organization
    // falls back to '...' and the other texts stay empty.
    SetOption("InFile", "/in/root.prt");
    const std::vector<std::string> lines = HeaderLines(WriteHeaderFile("plain.stp"));
    ASSERT_EQ(lines.size(), 3u) << Log();
    EXPECT_EQ(lines[0], "FILE_DESCRIPTION(('/in/root.prt'),'2.1');");
    EXPECT_EQ(WithoutTimeStamp(lines[1]),
              "FILE_NAME('',(''),('...'),'Orvane KOR/VAL Version 391.5','CATIA V5','');");
    EXPECT_EQ(lines[2], "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));");
}

TEST_F(OutputWriting, HeaderWithHeaderOptionsAndAnOverlongText)
{
    SetOption("InFile", "in.stp");
    // A semicolon splits the description and the organization into list entries, with the input
    // name kept in front: in.stp, first, second.
    SetOption("HdDescription", "first;second");
    SetOption("HdName", "Assembly");
    // 300 characters go in and 255 are expected in the file, so a long text is cut rather than
    // refused.
    SetOption("HdAuthor", std::string(300, 'a'));
    SetOption("HdOrganization", "Works;Lab");
    SetOption("HdAuthorization", "approved");
    const std::vector<std::string> lines = HeaderLines(WriteHeaderFile("options.stp"));
    ASSERT_EQ(lines.size(), 3u) << Log();
    EXPECT_EQ(lines[0], "FILE_DESCRIPTION(('in.stp','first','second'),'2.1');");
    EXPECT_EQ(WithoutTimeStamp(lines[1]), "FILE_NAME('Assembly',('" + std::string(255, 'a') +
                                              "'),('Works','Lab'),'Orvane KOR/VAL Version 391.5','CATIA "
                                              "V5','approved');");
}

TEST_F(OutputWriting, FileSchemaIsAlwaysAutomotiveDesign)
{
    NewOutputModel(temp.File("schema.stp"));
    EXPECT_THROW(gSdai.WriteHeader("CONFIG_CONTROL_DESIGN"), ZynSdaiError)
        << "the data section takes only the schemas the toolkit knows";
    ZynCDAModelStep* model = NewOutputModel(temp.File("schema2.stp"));
    // An empty schema name is accepted and gives the same FILE_SCHEMA text as the named one, while
    // an unknown name throws.
    gSdai.WriteHeader("");
    gSdai.WriteModel(model);
    EXPECT_NE(ModelFileText(model->GetTargetName()).find("FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214"),
              std::string::npos);
}

TEST_F(OutputWriting, HeaderNeedsACurrentModel)
{
    gSdai.SetModel(nullptr, false);
    EXPECT_THROW(gSdai.WriteHeader("AUTOMOTIVE_DESIGN"), ZynSdaiError);
}

TEST_F(OutputWriting, SendingSystemFromTheFileNameOfAReadHeader)
{
    // The sender is the fifth and sixth FILE_NAME attributes joined without a separator: 'Pre 1.0'
    // and 'Origin' give "Pre 1.0Origin". A $ adds nothing, and a missing FILE_NAME gives an empty
    // string.
    const struct
    {
        const char* fileName;
        const char* sender;
    } cases[] = {
        {"FILE_NAME('a','2020-01-01T00:00:00',(''),(''),'Pre 1.0','Origin','');", "Pre 1.0Origin"},
        {"FILE_NAME('a','2020-01-01T00:00:00',(''),(''),$,'Origin only','');", "Origin only"},
        {"FILE_NAME('a','2020-01-01T00:00:00',(''),(''),'Pre only',$,'');", "Pre only"},
        {"", ""},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        const std::string path =
            temp.Write("sender" + std::to_string(index++) + ".stp", OneProductFile(c.fileName));
        ZynCDAModelStep* model = ReadInputModel(path);
        EXPECT_EQ(model->GetSendingSystem(), c.sender) << c.fileName;
        EXPECT_EQ(gSdai.GetExtent("product").size(), 1u) << "the model is back in its data section";
    }
}

TEST_F(OutputWriting, TargetSuffixBecomesStpAndTheInfoLineNamesThePath)
{
    ZynCDAModelStep* model = NewOutputModel(temp.File("named.stp"));
    // The suffix .x_t is replaced on writing, so both the file and the log line carry renamed.stp.
    model->SetTargetName(temp.File("renamed.x_t"));
    gSdai.CloseModel(model, 1); // a second close answers 2104, which does not stop the writing
    ClearLog();
    gSdai.WriteModel(model);
    EXPECT_FALSE(ModelFileText(temp.File("renamed.stp")).empty());
    EXPECT_TRUE(Logged("Closed output file " + temp.File("renamed.stp")));
    EXPECT_EQ(gSdai.GetModel(), nullptr) << "a written model is no longer current";
}

TEST_F(OutputWriting, AFormatterFailureIsReportedTheNextModelIsWrittenAndTheRunEnds)
{
    // The broken model is created before the good one, so the good file on disk shows that the
    // loop went on after the failure. The target lies in a directory that does not exist, which
    // makes the save fail.
    ZynCDAModelStep* broken = NewOutputModel(temp.File("broken.stp"));
    broken->SetTargetName(temp.File("missing/dir/broken.stp"));
    ZynCDAModelStep* good = NewOutputModel(temp.File("good.stp"));
    // The run ends on the failed output once the others are written.
    EXPECT_NE(AbortText([] { gSdai.WriteOutputModels(false); })
                  .find("Could not save output file " + temp.File("missing/dir/broken.stp")),
              std::string::npos);
    EXPECT_TRUE(Logged("STEP FileFormatter failed"));
    EXPECT_FALSE(ModelFileText(good->GetTargetName()).empty());
}

TEST_F(OutputWriting, RulesSelectTheModelsToWrite)
{
    // Flagged-only writing takes the model that was read and leaves out the output model. Under
    // CC1 without that flag it is the other way round, and CC6 without the flag writes both.
    const struct
    {
        bool onlyFlagged;
        const char* asmMap;
        bool inputWritten;
        bool outputWritten;
    } cases[] = {
        {false, "CC6", true, true},
        {true, "CC6", true, false},
        {false, "CC1", false, true},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        const std::string name = "part" + std::to_string(index++);
        const std::string inputPath =
            temp.Write("in/" + name + ".stp", OneProductFile("FILE_NAME('','',(''),(''),'','','');"));
        // Both models are created under CC6 in each case; the case's own value is set just before
        // writing, so it affects the selection alone.
        SetOption("AsmMap", "CC6");
        const std::string inputTarget = ReadInputModel(inputPath)->GetTargetName();
        const std::string outputTarget = NewOutputModel(temp.File(name + "_output.stp"))->GetTargetName();
        // The target takes the base name of the input with "out_" in front, in the temp directory
        // and not in the "in" directory it was read from.
        EXPECT_EQ(inputTarget, temp.File("out_" + name + ".stp"));
        SetOption("AsmMap", c.asmMap);
        gSdai.WriteOutputModels(c.onlyFlagged);
        EXPECT_EQ(!ModelFileText(inputTarget).empty(), c.inputWritten) << c.onlyFlagged << c.asmMap;
        EXPECT_EQ(!ModelFileText(outputTarget).empty(), c.outputWritten) << c.onlyFlagged << c.asmMap;
        // Resets the registry so that a case does not meet the models of the one before.
        ZynModelRegistry::DeleteInstance();
    }
}

TEST_F(OutputWriting, AModelIsNotWrittenOverTheFileOfAnEarlierModel)
{
    ZynCDAModelStep* first = NewOutputModel(temp.File("first.stp"));
    ZynCDAModelStep* second = NewOutputModel(temp.File("second.stp"));
    // Only the first model gets a product, so "PRODUCT(" in the shared file tells which of the two
    // wrote it.
    sdaiCreateInstanceBN(first->GetModelId(), "product");
    second->SetTargetName(first->GetTargetName());
    gSdai.WriteOutputModels(false);
    const std::string written = ModelFileText(first->GetTargetName());
    EXPECT_NE(written.find("PRODUCT("), std::string::npos) << "the first model's file stays";
    // The single warning names both models by their file names, second.stp and first.stp, not by
    // the target they share.
    const std::vector<std::string> warnings = LogLines(">" + temp.File("second.stp") + "<");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(">" + temp.File("first.stp") + "<"), std::string::npos) << warnings[0];

    ClearLog();
    gSdai.WriteOutputModels(false);
    EXPECT_TRUE(Logged("Closed output file " + first->GetTargetName())) << "the same model may write again";
}

TEST_F(OutputWriting, DumpDescribesTheModel)
{
    ZynCDAModelStep* model = NewOutputModel(temp.File("dump.stp"));
    model->SetSendingSystem("Sender");
    std::ostringstream log;
    gSdai.DumpCDAModel(model, &log);
    CD_Key key = 0;
    CD_Key instance = 0;
    // The model key is assigned at run time, so the expected text takes it from the model id
    // instead of a fixed number.
    CD_SplitId(model->GetModelId(), &key, &instance);
    const std::string ruler(46, '-');
    EXPECT_EQ(log.str(), ruler + "\nSdaiModelKey: " + std::to_string(key) +
                             "\nOutput model for export to STEP\n"
                             "File Name:      " +
                             temp.File("dump.stp") + "\nTarget Name:    " + temp.File("out_dump.stp") +
                             "\nSending System: Sender\n" + ruler + "\n\n");
    // A null model or a null stream has to be tolerated; these calls pass by returning.
    gSdai.DumpCDAModel(nullptr, &log);
    gSdai.DumpCDAModel(model, nullptr);
}
