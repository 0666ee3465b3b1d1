/*
 * Tests the scanner that turns an AssignedFeatures XML text into DS and DZ items. Document and
 * DSElement build the texts, mostly with one defect at a time, Scan runs the scanner and keeps the
 * items, and Ids boils them down to a string for comparison. One test sends items through the
 * writer and back. The rest look at the working folder, where the scanner puts its text in a
 * scratch file before reading it, and at the log.
 */
#include "DsdzDataFixture.h"
#include "ZynDSDZXMLScanner.h"
#include "ZynDSDZXMLWriter.h"
#include "ZynFolderTools.h"
#include "ZynSystemTools.h"
#include <filesystem>

namespace
{
class DsdzScannerTest : public DsdzTest
{
protected:
    // The scanner is a temporary that is gone after the first statement, so the items must outlive
    // it; Adopt takes them over for the fixture.
    std::vector<ZynDSDZData*> Scan(const std::string& text)
    {
        const ZynDSDZDataMap map = ZynDSDZXMLScanner(text).GetResult();
        Adopt(map);
        std::vector<ZynDSDZData*> result;
        for (const auto& [item, value] : map)
            result.push_back(item);
        return result;
    }

    // The feature ids of the items, in map order.
    static std::string Ids(const std::vector<ZynDSDZData*>& items)
    {
        // Each id is followed by a blank, so ids 7 and 8 give "7 8 " and no items give an empty
        // string. Expected values need the trailing blank.
        std::string ids;
        for (ZynDSDZData* item : items)
            ids += item->GetTSLNodeEntity()->GetAttrVal("J0featureid") + " ";
        return ids;
    }

    // The names of the files in the working folder.
    std::vector<std::string> WorkFiles() const
    {
        // The directory iterator has no defined order, so comparing the result with a list is
        // reliable only for at most one entry.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // An item as the mapping makes it: only the values the document carries back, tagged UTF-8.
    ZynDSDZData* Mapped(bool ds, const Attrs& node, const Attrs& relation, const std::string& partNumber)
    {
        ZynTSLEntity* nodeEntity = Entity(ds ? "j0DSFetr" : "j0DZFetr");
        ZynTSLEntity* relEntity = Entity(ds ? "j2DSFPrt" : "j2DZFPrt");
        for (const auto& [name, value] : node)
            nodeEntity->SetAttrVal(name, value, TSL_ENCODING_UTF8);
        for (const auto& [name, value] : relation)
            relEntity->SetAttrVal(name, value, TSL_ENCODING_UTF8);
        return Item(nodeEntity, relEntity, partNumber);
    }
};

// A document with parts 1 and 2, owning part 1, and the given assignments.
std::string
Document(const std::string& assignments, const std::string& header = R"(<OwningPart id="1"/>)",
         const std::string& parts = R"(<Part id="1" partnumber="P1"/><Part id="2" partnumber="P2"/>)")
{
    // Header and part table can be replaced one by one to break a single section. With empty parts
    // the Partnumbers element is still written, just without children, and the scanner reports
    // that as a missing section.
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><AssignedFeatures><Header>" + header +
           "</Header><Partnumbers>" + parts + "</Partnumbers>" + assignments + "</AssignedFeatures>";
}

// The refs go in as raw XML below the DS element, so a case can pass a good reference, a foreign
// one or an empty PartReferences.
std::string DSElement(const std::string& id, const std::string& refs)
{
    return R"(<DSAssignments><DS j0FeatureNumber="1" j0FeatureId=")" + id + "\">" + refs +
           "</DS></DSAssignments>";
}
} // namespace

TEST_F(DsdzScannerTest, WrittenDocumentReadsBackAsTheSameItems)
{
    // The ampersand and the quotes have to be escaped by the writer and restored by the reader, or
    // the part number would not come back the same.
    const std::string partNumber = "P&1 \"x\"";
    // The two DZ items agree in number and description and differ only in their id. The DS items
    // cover a free text with a non-ASCII letter, markup characters and a tab, and values that are
    // empty but present.
    ZynDSDZDataMap written{
        {Mapped(true, {{"J0featureid", "4711"}},
                {{"J0featurenumber", "10"},
                 {"J0applicabledocs", "Doc <A>"},
                 {"J0freetext", "caf\xC3\xA9 & 'co'\tx"}},
                partNumber),
         1},
        {Mapped(false, {{"J0featureid", "5001"}}, {{"J0featurenumber", "30"}, {"J0additionaldesc", "Add"}},
                partNumber),
         1},
        {Mapped(true, {{"J0featureid", "4712"}},
                {{"J0featurenumber", "20"}, {"J0applicabledocs", ""}, {"J0freetext", ""}}, partNumber),
         1},
        {Mapped(false, {{"J0featureid", "5002"}}, {{"J0featurenumber", "30"}, {"J0additionaldesc", "Add"}},
                partNumber),
         1},
    };
    const std::string text = ZynDSDZXMLWriter(Node(partNumber, Entity("j0PrtVer")), written).GetResult();
    ASSERT_FALSE(text.empty());
    // Drops what the writer logged, so that the warnings counted below come from reading back.
    ClearLog();
    const std::vector<ZynDSDZData*> scanned = Scan(text);
    // Listed above as 4711, 5001, 4712, 5002; the scan returns the DS items ahead of the DZ items.
    EXPECT_EQ(Ids(scanned), "4711 4712 5001 5002 ");
    ZynDSDZDataMap back;
    for (ZynDSDZData* item : scanned)
        back[item] = 1;
    // Compared in both directions, so an item that exists in only one map is noticed whichever map
    // Equals starts from.
    EXPECT_TRUE(ZynDSDZData::Equals(written, back)) << Log();
    EXPECT_TRUE(ZynDSDZData::Equals(back, written));
    EXPECT_EQ(CountInFile("WARNING!"), 0) << Log();
    // Nothing of the scan stays behind in the working folder.
    EXPECT_TRUE(WorkFiles().empty());
}

TEST_F(DsdzScannerTest, DefectsAreReportedAndLeftOut)
{
    // Points at part 1, the owning part in the default header, so an element with this reference
    // is kept unless something else is broken.
    const std::string ref1 = R"(<PartReferences><Partref id="1"/></PartReferences>)";
    // A reference to a known but different part drops the item without a warning, while an unknown
    // reference warns and the search goes on to the next one. A missing PartReferences costs only
    // its own element: DS 7 is lost, but DZ 8 still arrives. If the owning part cannot be
    // determined, no items are returned.
    const struct
    {
        const char* what;
        std::string text;
        // Written the way Ids formats it, with a blank after each id.
        const char* ids;
        const char* severe; // "" when no severe warning is expected
        // A further text expected in the log, whatever its severity; "" skips the check.
        const char* logged;
    } cases[] = {
        {"reference to another part only",
         Document(DSElement("7", R"(<PartReferences><Partref id="2"/></PartReferences>)")), "", "",
         "DSDZ entity has no <Partref> matching the <OwningPart>, skipping :"},
        {"unknown reference first",
         Document(DSElement("7", R"(<PartReferences><X id="7"/><Partref id="1"/></PartReferences>)")), "7 ",
         "DSDZ entity has a <Partref> without matching <Part> :", ""},
        {"no PartReferences",
         Document(R"(<DSAssignments><DS j0FeatureNumber="1" j0FeatureId="7"/></DSAssignments><DZAssignments>)"
                  R"(<DZ j0FeatureNumber="2">)" +
                  ref1 + R"(<DZObject j0FeatureId="8"/></DZ></DZAssignments>)"),
         "8 ", "DSDZ entity has no <PartReferences> :", ""},
        {"empty PartReferences", Document(DSElement("7", "<PartReferences/>")), "",
         "DSDZ entity has no <PartReferences>/<Partref> :", ""},
        {"duplicated part id, the later one counts",
         Document(DSElement("7", ref1), R"(<OwningPart id="1"/>)",
                  R"(<Part id="1" partnumber="A"/><Part id="1" partnumber="B"/>)"),
         "7 ", "DSDZ <Part>: duplication of id=1", ""},
        {"two owning parts", Document(DSElement("7", ref1), R"(<OwningPart id="1"/><OwningPart id="1"/>)"),
         "", "DSDZ data without (unique) /AssignedFeatures/Header/OwningPart",
         "Found no matching <Part> for <OwningPart>::id = "},
        {"no part table", Document(DSElement("7", ref1), R"(<OwningPart id="1"/>)", ""), "",
         "DSDZ data without <Partnumbers> section", "Found no matching <Part> for <OwningPart>::id = 1"},
        {"owning part not in the table", Document(DSElement("7", ref1), R"(<OwningPart id="3"/>)"), "",
         "Found no matching <Part> for <OwningPart>::id = 3", ""},
        {"not well-formed", "<AssignedFeatures><Header>", "",
         "Found no matching <Part> for <OwningPart>::id = ", "Failed to process XML document"},
        {"empty text", "", "", "Found no matching <Part> for <OwningPart>::id = ", ""},
    };
    for (const auto& c : cases)
    {
        // The checks search the whole log, so lines from the previous case could satisfy or spoil
        // them.
        ClearLog();
        const std::vector<ZynDSDZData*> items = Scan(c.text);
        EXPECT_EQ(Ids(items), c.ids) << c.what;
        // Looks at the first character, so "" means no warning at all is allowed. Otherwise the
        // given one must be there, and further warnings are accepted.
        if (*c.severe)
        {
            EXPECT_TRUE(Logged(std::string("@@ WARNING!: ") + c.severe)) << c.what << "\n" << Log();
        }
        else
        {
            EXPECT_EQ(CountInFile("WARNING!"), 0) << c.what << "\n" << Log();
        }
        if (*c.logged)
        {
            EXPECT_TRUE(Logged(c.logged)) << c.what << "\n" << Log();
        }
    }
}

TEST_F(DsdzScannerTest, LaterPartOfADuplicatedIdOwnsTheItems)
{
    // The table above only shows that the item survives a doubled id. Here the part number tells
    // which entry won: A is read first, B replaces it.
    const std::vector<ZynDSDZData*> items = Scan(
        Document(DSElement("7", R"(<PartReferences><Partref id="1"/></PartReferences>)"),
                 R"(<OwningPart id="1"/>)", R"(<Part id="1" partnumber="A"/><Part id="1" partnumber="B"/>)"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front()->GetOwningPartNumber(), "B");
}

TEST_F(DsdzScannerTest, OwningPartWithoutPartNumberStaysUsable)
{
    // The scanner warns and goes on; the mapping of its assignments then ends the run.
    const std::string text = AbortText(
        [&]
        {
            Scan(Document(DSElement("7", R"(<PartReferences><Partref id="1"/></PartReferences>)"),
                          R"(<OwningPart id="1"/>)", R"(<Part id="1"/>)"));
        });
    // This line is logged by the scanner before the mapping ends the run, so both messages can be
    // checked.
    EXPECT_TRUE(Logged("@@ WARNING!: DSDZ <Part> data without partnumber"));
    EXPECT_NE(text.find("<Part> Entity does not have a 'partnumber'"), std::string::npos) << text;
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 291);
}

TEST_F(DsdzScannerTest, DocumentTypeDeclarationIsRefused)
{
    // Document's own XML declaration is cut off, because only one is allowed and it must stand at
    // the very start. The entity would expand to 1 and match the owning part, so an item would
    // come back if the declaration were accepted.
    const std::string text =
        "<?xml version=\"1.0\"?><!DOCTYPE AssignedFeatures [<!ENTITY id \"1\">]>" +
        Document(DSElement("7", R"(<PartReferences><Partref id="&id;"/></PartReferences>)"))
            .substr(std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>").size());
    EXPECT_TRUE(Scan(text).empty());
    EXPECT_TRUE(Logged("DSDZ data with a document type declaration, refused"));
    // Nothing is read from the refused text, so the search for the owning part fails as it does
    // for an empty one.
    EXPECT_TRUE(Logged("Found no matching <Part> for <OwningPart>::id = "));
}

TEST_F(DsdzScannerTest, ScratchFileIsKeptOnlyOnRequest)
{
    const std::string text =
        Document(DSElement("7", R"(<PartReferences><Partref id="1"/></PartReferences>)"));
    // Runs without the switch and must clean up after itself. It also uses up number 1, which is
    // why the kept file below has a 2 in its name.
    Scan(text);
    EXPECT_TRUE(WorkFiles().empty());

    SetTestSwitches("KeepDSDZXml");
    EXPECT_EQ(Ids(Scan(text)), "7 ");
    const std::vector<std::string> kept = WorkFiles();
    ASSERT_EQ(kept.size(), 1u);
    // The second scan of the run.
    EXPECT_EQ(kept.front(), std::to_string(ZynSystemTools::GetPID()) + "_2_DSDZ-2.xml");
    // The text is written as one line, which adds the line break at the end.
    EXPECT_EQ(ReadWholeFile(folder.File(kept.front())), text + "\n");
}

TEST_F(DsdzScannerTest, ExistingFileOfTheScratchNameIsLeftAlone)
{
    // The name the first scan of the run would choose. The scanner has to get by without
    // overwriting or deleting the file, and still return its item.
    const std::string foreign = std::to_string(ZynSystemTools::GetPID()) + "_1_DSDZ-1.xml";
    folder.Write(foreign, "not ours");
    EXPECT_EQ(Ids(Scan(Document(DSElement("7", R"(<PartReferences><Partref id="1"/></PartReferences>)")))),
              "7 ");
    EXPECT_EQ(ReadWholeFile(folder.File(foreign)), "not ours");
    // Whatever the scan used in its place must be gone again.
    EXPECT_EQ(WorkFiles(), std::vector<std::string>{foreign});
}

TEST_F(DsdzScannerTest, DumpSwitchWritesTheReadDocument)
{
    SetTestSwitches("DumpXMLFileGeneric");
    Scan(Document(DSElement("7", R"(<PartReferences><Partref id="1"/></PartReferences>)")));
    // The dump has its own name and stays in the working folder, independent of the scratch file.
    // Only one tag is looked for, so the layout of the dump may change.
    const std::string dumped = ReadWholeFile(folder.File("ZynXMLFileGeneric-1.xml"));
    EXPECT_NE(dumped.find("OwningPart"), std::string::npos) << dumped;
}

TEST_F(DsdzScannerTest, UnwritableWorkingFolderGivesNoItems)
{
    // This folder is not created, so the scratch file cannot be written and then cannot be opened
    // either. Both steps are logged, and the scan returns an empty result instead of ending the
    // run.
    gRoxLumen.SetWorkingDir(folder.File("missing"));
    EXPECT_TRUE(
        Scan(Document(DSElement("7", R"(<PartReferences><Partref id="1"/></PartReferences>)"))).empty());
    EXPECT_TRUE(Logged("@@ WARNING!: Cannot append a line to >" + folder.File("missing") + "/"));
    EXPECT_TRUE(Logged("Failed to open XML document"));
}
