/*
 * Scans small assemblies in process and compares the resulting nodes, links and log lines with
 * what the part files say. Scan() fills the global main structure, and NodeNamed() and Links()
 * read it back, so they mean something only after a scan. The tests go through broken, suppressed
 * and drafting components, files outside the root's folder and the faults that end a run. The last
 * two call the scanner's path filter and its child listing directly.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "NXScanFixture.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynFileTools.h"
#include "ZynNXScannerPDM.h"
#include "ZynRoxLumen.h"
#include <gtest/gtest.h>
#include <map>

using nxscan::Comp;
using nxscan::WritePart;

namespace
{
class ZynNXScannerTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        // The main structure is global and outlives a test, so nodes left by an earlier one would
        // spoil the counts and links.
        AsmStruct::GetMainStruct()->Clear();
        gRoxLumen.SetWorkingDir(dir.File("asm"));
    }

    void Scan(const std::string& path)
    {
        scanner.CreateAsmStruct(path, 0, 0, *AsmStruct::GetMainStruct(), nullptr, 0, 0, 0, 0, 0, 1);
    }

    static std::string Name(const AsmNode* node) { return ZynFileTools::GetFileName(node->GetFilename()); }

    // Compares the bare file name with its case and ignores the folder. Of several matches the
    // first wins, and with none the result is null.
    static AsmNode* NodeNamed(const std::string& fileName)
    {
        for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
            if (Name(node) == fileName)
                return node;
        return nullptr;
    }

    // "father>child:instance@x" per link of the main structure.
    static std::multiset<std::string> Links()
    {
        // A multiset keeps equal entries apart, so a link that was wrongly added twice shows up in
        // a comparison.
        std::multiset<std::string> links;
        for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
            for (int i = 0; i < node->GetNumChildLinks(); ++i)
            {
                AsmLink* link = node->GetChildLink(i);
                double rotation[3][3];
                double translation[3];
                double scale = 0;
                link->GetTransformation(rotation, translation, scale);
                // Only the x translation is kept, cut to a whole number. The first use of B at x =
                // 10 becomes "A.prt>B.prt:b one@10".
                links.insert(Name(link->GetFather()) + ">" + Name(link->GetChild()) + ":" +
                             link->GetInstanceName() + "@" +
                             std::to_string(static_cast<int>(translation[0])));
            }
        return links;
    }

    TempFolder dir{"nxscan_"};
    ZynNXScannerPDM scanner;
};

// A uses B twice and C; B uses C; one broken, one suppressed and one drafting component; one child in a
// sibling folder.
TEST_F(ZynNXScannerTest, FixtureAssemblyGivesOneNodePerFileAndOneLinkPerComponent)
{
    const std::string a = nxscan::WriteFixtureAssembly(dir.File("asm"), dir.File("other"));
    Scan(a);

    AsmStruct& structure = *AsmStruct::GetMainStruct();
    ASSERT_EQ(structure.GetNumNodes(), 4) << Log();
    // The two assemblies have class 1013. gone.prt has the same class as the plain part C.prt,
    // though its component is broken.
    const std::map<std::string, int> classes = {
        {"A.prt", 1013}, {"B.prt", 1013}, {"C.prt", 1011}, {"gone.prt", 1011}};
    for (const auto& [name, classId] : classes)
    {
        AsmNode* node = NodeNamed(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->GetClassId(), classId) << name;
    }
    // The two uses of B give two links from A, but B's own link to C is listed once, because links
    // belong to files and not to occurrences.
    const std::multiset<std::string> expected = {"A.prt>B.prt:b one@10", "A.prt>B.prt:b two@20",
                                                 "A.prt>C.prt:c in a@30", "A.prt>gone.prt:g@40",
                                                 "B.prt>C.prt:c in b@5"};
    EXPECT_EQ(Links(), expected);
    // B is entered at its first use. The second use adds its link and turns back here, which keeps
    // B's children from being linked twice.
    EXPECT_EQ(CountInFile("Exiting  for >B.prt< (already visited)"), 1);
    EXPECT_TRUE(Logged("Component >COMP5< of >A.prt < is suppressed")) << Log();
    EXPECT_TRUE(
        Logged("This will not be part of the scanned structure; consider to set -AddSuppressedLinks=Yes"));
    EXPECT_TRUE(Logged("Component >COMP6< of >A.prt < is a drafting component ('white sheet icon')"));
    EXPECT_TRUE(Logged("Cannot get prototype from child occurrence >gone.prt<, assume a broken link"));
    EXPECT_TRUE(Logged("The (existing) node >E.prt< has a different (non-sub) path >" + dir.File("other") +
                       "/< than the root node"))
        << Log();
    EXPECT_TRUE(Logged("Asm in the end of ZynNXScannerPDM::CreateAsmStruct"));
}

// A sub-assembly first reached through a broken component is still scanned when a healthy component uses it.
TEST_F(ZynNXScannerTest, FileFirstReachedThroughBrokenComponentIsScannedByHealthyUse)
{
    WritePart(dir.File("asm/C.prt"), "part");
    WritePart(dir.File("asm/B.prt"), "product", {{"C.prt", "c", 5}});
    // The first component is the broken one. It gets its link at 10, but the scanner leaves B
    // without entering it. That must not count as a visit: if it did, the healthy use at 20 would
    // turn back too, and the link from B to C would be missing.
    const std::string a = WritePart(dir.File("asm/A.prt"), "product",
                                    {{"B.prt", "broken b", 10, "", false, false, 3}, {"B.prt", "b", 20}});
    Scan(a);
    EXPECT_EQ(Links(),
              (std::multiset<std::string>{"A.prt>B.prt:broken b@10", "A.prt>B.prt:b@20", "B.prt>C.prt:c@5"}))
        << Log();
    EXPECT_TRUE(Logged("Exiting  for >B.prt< (isBroken)"));
    EXPECT_TRUE(Logged("Cannot load component"));
}

TEST_F(ZynNXScannerTest, BrokenComponentsAreLeftOutUnlessScanBrokenLinksFollowsThem)
{
    for (const std::string value : {"No", "UUIDBroken"})
    {
        SetOption("RoxLumenScanBrokenLinks", value);
        ClearLog();
        AsmStruct::GetMainStruct()->Clear();
        // A scanner keeps state from one scan to the next, such as the root directory, so each
        // value gets a new one.
        ZynNXScannerPDM fresh;
        const std::string a = WritePart(dir.File("asm/A.prt"), "product", {{"gone.prt", "g", 1}});
        fresh.CreateAsmStruct(a, 0, 0, *AsmStruct::GetMainStruct(), nullptr, 0, 0, 0, 0, 0, 1);
        // Only the root is left. In the fixture test, where this option is not set, gone.prt does
        // get a node and a link.
        EXPECT_EQ(AsmStruct::GetMainStruct()->GetNumNodes(), 1) << value;
        EXPECT_TRUE(Logged("Component >COMP1< of >A.prt < is broken")) << value;
    }
}

TEST_F(ZynNXScannerTest, AddSuppressedLinksUnsuppressesAndFollows)
{
    SetOption("RoxLumenAddSuppressedLinks", "Yes");
    WritePart(dir.File("asm/S.prt"), "part");
    // The true marks the component as suppressed. Without the option such a component is only
    // logged and left out, as in the fixture test.
    Scan(WritePart(dir.File("asm/A.prt"), "product", {{"S.prt", "s", 50, "", true}}));
    EXPECT_EQ(Links(), (std::multiset<std::string>{"A.prt>S.prt:s@50"})) << Log();
    EXPECT_TRUE(Logged("Unsuppressing >COMP1< due to -RoxLumenAddSuppressedLinks=Yes"));
}

TEST_F(ZynNXScannerTest, FaultsThatEndTheRun)
{
    struct Case
    {
        std::string label;
        std::string option;
        std::string value;
        std::function<std::string(const TempFolder&)> write; // answers the file to scan
        // 0 means that the abort code is not checked for this case.
        int code;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"root neither product, part nor drawing", "", "",
         [](const TempFolder& d) { return WritePart(d.File("asm/K.prt"), "simulation"); }, 298,
         "Cannot uniquely classify 'father document' >"},
        {"component neither product, part nor drawing", "", "",
         [](const TempFolder& d)
         {
             WritePart(d.File("asm/K.sim"), "simulation");
             return WritePart(d.File("asm/A.prt"), "product", {{"K.sim", "k", 1}});
         },
         298,
         "< does not uniquely qualify as product, part or drawing(isprod = >0< ispart = >0< isJT = >0< "
         "isJTWrp = >0< isdraw = >0<) + isbroken = >0<)"},
        {"file-name case conflict", "RoxLumenCaseSensitivityToleration", "Abort",
         [](const TempFolder& d)
         {
             // Only C.prt is written. The second component names c.PRT, which differs from it in
             // case alone.
             WritePart(d.File("asm/C.prt"), "part");
             return WritePart(d.File("asm/A.prt"), "product", {{"C.prt", "c", 1}, {"c.PRT", "c2", 2}});
         },
         0,
         "Detcted filename casing conflicts, aborting. Consider to set "
         "-RoxLumenCaseSensitivityToleration=Warning"},
        {"broken link with tolerance Abort", "RoxLumenBrokenLinkToleration", "Abort",
         [](const TempFolder& d) {
             return WritePart(d.File("asm/A.prt"), "product", {{"gone.prt", "g", 1}});
         },
         0, "Cannot get prototype from child occurrence >gone.prt<, assume a broken link"},
    };
    for (const Case& c : cases)
    {
        TempFolder own{"nxscan_fault_"};
        // The reset comes first, so that the folder and the option of this case are set on a fresh
        // state.
        gRoxLumen.ResetForTests();
        gRoxLumen.SetWorkingDir(own.File("asm"));
        if (!c.option.empty())
            SetOption(c.option, c.value);
        AsmStruct::GetMainStruct()->Clear();
        ZynNXScannerPDM fresh;
        // The files are written only now, into this round's own folder, so no case finds parts of
        // another.
        const std::string path = c.write(own);
        const std::string text = AbortText(
            [&]
            { fresh.CreateAsmStruct(path, 0, 0, *AsmStruct::GetMainStruct(), nullptr, 0, 0, 0, 0, 0, 1); });
        EXPECT_NE(text.find(c.text), std::string::npos) << c.label << ": " << text << Log();
        if (c.code)
        {
            EXPECT_EQ(gRoxLumen.GetAbortCode(), c.code) << c.label;
        }
        // Takes back the Abort value, which would otherwise still be in force for whatever runs
        // next.
        if (!c.option.empty())
            SetOption(c.option, c.option == "RoxLumenCaseSensitivityToleration" ? "Warning" : "All");
    }
}

TEST_F(ZynNXScannerTest, AcceptFileDecidesByRootDirectory)
{
    const std::string a = WritePart(dir.File("asm/A.prt"), "product");
    Scan(a); // sets the root directory
    // This file and the next are written after the scan, so they exist on disk but are not part of
    // the scanned structure.
    const std::string sub = WritePart(dir.File("asm/sub/P.prt"), "part");
    const std::string sibling = WritePart(dir.File("other/P.prt"), "part");
    // What is refused is an existing file outside the root's folder tree, and an empty name. A
    // file that does not exist is accepted even from a strange folder, with a message, and a
    // subfolder of the root counts as inside.
    const struct
    {
        std::string path;
        int result;
        std::string message;
    } cases[] = {
        {dir.File("asm/X.prt"), 1, ""},
        {sub, 1, "The (existing) node >P.prt< is located in a subpath >"},
        {sibling, 0, "The (existing) node >P.prt< has a different (non-sub) path >"},
        {dir.File("elsewhere/M.prt"), 1,
         "The non-existing file >M.prt< will be part of the scanned structure"},
        {"", 0, "Encountered empty file name ><"},
    };
    for (const auto& c : cases)
    {
        // Keeps a message of the case before from satisfying the check of this one.
        ClearLog();
        EXPECT_EQ(scanner.AcceptFile(c.path), c.result) << c.path;
        if (!c.message.empty())
        {
            EXPECT_TRUE(Logged(c.message)) << c.path << "\n" << Log();
        }
    }
}

TEST_F(ZynNXScannerTest, GetAllChildrenListsDepthFirstAndCollapsesAdjacentRepeats)
{
    WritePart(dir.File("asm/C.prt"), "part");
    WritePart(dir.File("asm/B.prt"), "product", {{"C.prt", "c", 1}});
    const std::string a = WritePart(dir.File("asm/A.prt"), "product",
                                    {{"C.prt", "c", 1}, {"C.prt", "c2", 2}, {"B.prt", "b", 3}});
    std::list<std::string> all;
    scanner.GetAllChildren(a, false, true, all);
    // The walk meets C, C, B and then the C below B. The two neighbouring entries become one, but
    // the last C stays, because B stands between them.
    EXPECT_EQ(all,
              (std::list<std::string>{dir.File("asm/C.prt"), dir.File("asm/B.prt"), dir.File("asm/C.prt")}));
    std::list<std::string> partsOnly;
    scanner.GetAllChildren(a, true, false, partsOnly);
    // With both flags turned round B.prt is left out, and the repeats of C.prt collapse into a
    // single entry.
    EXPECT_EQ(partsOnly, (std::list<std::string>{dir.File("asm/C.prt")}));
    std::list<std::string> missing;
    // A file that cannot be opened leaves the list empty and costs a log line; it does not end the
    // run.
    scanner.GetAllChildren(dir.File("asm/none.prt"), false, true, missing);
    EXPECT_TRUE(missing.empty());
    EXPECT_TRUE(Logged("ZynNXScannerPDM::GetAllChildren - Cannot open >" + dir.File("asm/none.prt") + "<"));
}
} // namespace
