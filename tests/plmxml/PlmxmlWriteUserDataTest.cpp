/*
 * Checks the UserData and Representation elements that ZynPLMXMLFile writes for a single node.
 * Each test fills a node, passes it to the fixture's Write and searches the returned file text for
 * fragments that must, or must not, be there. The fixture owns the meta attributes, which have to
 * outlive the nodes pointing to them. Customer mode, test switches and options are set outside the
 * node and must be in place before Write is called.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynMetaAttribute.h"
#include "ZynPLMXMLFile.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <gmock/gmock.h>
#include <memory>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// One node's user data and representation written into a file of the wanted encoding.
class PlmxmlUserData : public LogCaptureTest
{
protected:
    // Both elements derive their own id from the one passed in: id7 becomes ud7 and rep7. Encoding
    // 2 gives a UTF-8 file, 1 an ISO-8859-1 file. A second call in the same test replaces the file
    // of the first.
    std::string Write(AsmNode& node, int encoding = 2)
    {
        {
            // The inner block ends the file object's life before the read, so the result does not
            // depend on output the object may still hold.
            ZynPLMXMLFile file(folder.File("part.plmxml"));
            file.SetEncoding(encoding);
            file.WriteUserData("id7", &node);
            file.WriteRepresentation("id7", &node);
        }
        return ReadWholeFile(folder.File("part.plmxml"));
    }

    // The node does not own its attributes.
    ZynMetaAttribute* Attribute(const std::string& name, const std::string& value, int valueType,
                                int metaType)
    {
        attributes.push_back(std::make_unique<ZynMetaAttribute>(name, value, 2, valueType, metaType));
        return attributes.back().get();
    }

    TempFolder folder{"morlex_plmxml_ud_"};
    // Pointers handed out stay valid when the vector grows, because it moves only the unique_ptr
    // objects.
    std::vector<std::unique_ptr<ZynMetaAttribute>> attributes;
};
} // namespace

TEST_F(PlmxmlUserData, ValuesInTheirOrderAndOnlyWhenPresent)
{
    AsmNodeNXProd node("/parts/asm.prt");
    node.SetMetaDataEncoding(2);
    node.SetProductIdentifier("ABC-1");
    node.SetProductRevision("B");
    const std::string text = Write(node);
    // The fragment spans line breaks, so a missing, added or swapped row fails the test. It stops
    // inside the creation label's value, which is left unchecked.
    EXPECT_THAT(text, HasSubstr("<UserData id=\"ud7\">\n"
                                "<UserValue title=\"Product Identifier::\" value=\"ABC-1\"></UserValue>\n"
                                "<UserValue title=\"Product File Name::\" value=\"asm.prt\"></UserValue>\n"
                                "<UserValue title=\"Creation label::\" value=\""));
    EXPECT_THAT(text, HasSubstr("<UserValue title=\"Product Revision::\" value=\"B\"></UserValue>\n"
                                "<UserValue title=\"ZYN_NODETYPE::\" value=\"ASM-PRT\"></UserValue>\n"
                                "</UserData>\n"));
    for (const char* absent :
         {"Product Label", "Product Definition", "Product Description", "Last Save Version",
          "CATIA Document UUID", "Product File Name New", "Product Is Component"})
        EXPECT_THAT(text, Not(HasSubstr(absent)));
}

// Only a root carries the creation label; an empty identifier is still written.
TEST_F(PlmxmlUserData, CreationLabelOnRootsOnly)
{
    AsmNode father("/p/f.prt"), child("/p/c.prt");
    new AsmLink(&father, &child, 1); // the father owns it
    EXPECT_THAT(Write(father), HasSubstr("Creation label::"));
    const std::string text = Write(child);
    EXPECT_THAT(text, Not(HasSubstr("Creation label")));
    EXPECT_THAT(text, HasSubstr("<UserValue title=\"Product Identifier::\" value=\"\"></UserValue>"));
    EXPECT_THAT(text, Not(HasSubstr("ZYN_NODETYPE")));
}

TEST_F(PlmxmlUserData, TitleColonsByCustomerModeAndTestSwitches)
{
    struct Case
    {
        int custMode;
        const char* switches;
        bool colons;
    };
    // Modes 6 and 8 drop the colons that mode 1 writes. Either switch can overrule the mode, and
    // with both set in mode 8 the colons stay off.
    const Case cases[] = {{1, "", true},
                          {6, "", false},
                          {8, "", false},
                          {6, "EnforceUserValueColons", true},
                          {1, "DisableUserValueColons", false},
                          {8, "EnforceUserValueColons DisableUserValueColons", false}};
    for (const Case& c : cases)
    {
        gRoxLumen.ResetForTests();
        gRoxLumen.SetCustMode(c.custMode);
        SetTestSwitches(c.switches);
        AsmNode node("/p/n.prt");
        const std::string text = Write(node);
        EXPECT_EQ(text.find("title=\"Product Identifier::\"") != std::string::npos, c.colons) << c.custMode;
        EXPECT_EQ(text.find("title=\"Product Identifier\"") != std::string::npos, !c.colons) << c.custMode;
    }
}

TEST_F(PlmxmlUserData, MetaAttributesWithPrefixCategoryAndType)
{
    AsmNode node("/p/n.prt");
    ZynMetaAttribute* weight =
        Attribute("Weight", "1,5", ZYN_VALUE_TYPE_REAL, ZYN_META_TYPE_PRODUCT_PHYS_PROPERTY);
    weight->SetCategory("Mass");
    node.AddPhysMetaAttribute(weight);
    node.AddMetaAttribute(
        Attribute("Maker", "ACME & Co", ZYN_VALUE_TYPE_STRING, ZYN_META_TYPE_PRODUCT_USER_PROPERTY));
    ZynMetaAttribute* plain = Attribute("Count", "3", ZYN_VALUE_TYPE_INT, ZYN_META_TYPE_UNDEFINED);
    // This text counts as no category, so the title gets no USERCATEGORY part; the undefined meta
    // type adds no prefix either.
    plain->SetCategory("<No Category>");
    node.AddMetaAttribute(plain);
    SetOption("RoxLumenExportLocale", "English");
    const std::string text = Write(node);
    // The rows do not follow the order of adding: Weight was added first and is expected last. A
    // string value carries no type attribute.
    EXPECT_THAT(text,
                HasSubstr("<UserValue title=\"Count::\" value=\"3\" type=\"int\"></UserValue>\n"
                          "<UserValue title=\"USERPROP::Maker::\" value=\"ACME &amp; Co\"></UserValue>\n"
                          "<UserValue title=\"PHYSPROP::Weight::USERCATEGORY::Mass::\" value=\"1.5\" "
                          "type=\"real\"></UserValue>\n</UserData>"));
}

// Texts go into the file's encoding: flagged UTF-8 texts into ISO-8859-1, the others into UTF-8.
TEST_F(PlmxmlUserData, ValuesConvertedToTheFileEncoding)
{
    AsmNode node("/p/n\xC3\xA4.prt"); // the file name in UTF-8
    // The flag covers the identifier but not the file name, so one node holds both encodings. In
    // the UTF-8 file FC becomes C3 BC and C3 A4 stays; in the ISO-8859-1 file C3 A4 becomes E4 and
    // FC stays.
    node.SetMetaDataEncoding(1);
    node.SetProductIdentifier("M\xFC"
                              "ller"); // ISO-8859-1
    const std::string utf8 = Write(node, 2);
    EXPECT_THAT(utf8, HasSubstr("value=\"M\xC3\xBCller\""));
    EXPECT_THAT(utf8, HasSubstr("value=\"n\xC3\xA4.prt\""));
    const std::string latin1 = Write(node, 1);
    EXPECT_THAT(latin1, HasSubstr("value=\"M\xFCller\""));
    EXPECT_THAT(latin1, HasSubstr("value=\"n\xE4.prt\""));
}

// A name and a category that are no UTF-8 though held so are taken as ISO 8859-1, each on its own: the title
// stays well-formed and the UTF-8 letters of the other part are not converted twice.
TEST_F(PlmxmlUserData, TitlePartsGoIntoTheFileEncodingEachOnItsOwn)
{
    AsmNode node("/p/n.prt");
    ZynMetaAttribute* length =
        Attribute("L\xC3\xA4nge", "M\xFC", ZYN_VALUE_TYPE_STRING, ZYN_META_TYPE_PRODUCT_USER_PROPERTY);
    // A lone DF is not valid UTF-8. If the joined title were converted as a whole, this byte would
    // make all of it count as ISO-8859-1, and the C3 A4 of the name would turn into C3 83 C2 A4.
    length->SetCategory("Ma\xDF");
    node.AddMetaAttribute(length);
    EXPECT_THAT(Write(node, 2),
                HasSubstr("<UserValue title=\"USERPROP::L\xC3\xA4nge::USERCATEGORY::Ma\xC3\x9F::\" "
                          "value=\"M\xC3\xBC\"></UserValue>"));
    EXPECT_THAT(Write(node, 1), HasSubstr("<UserValue title=\"USERPROP::L\xE4nge::USERCATEGORY::Ma\xDF::\" "
                                          "value=\"M\xFC\"></UserValue>"));
}

// A plain ASCII text skips the conversion, unless the conversion's trace would show it.
TEST_F(PlmxmlUserData, PlainTextsAreConvertedOnlyUnderTheConversionTrace)
{
    AsmNode node("/p/plain.prt");
    node.SetMetaDataEncoding(1);
    node.SetProductIdentifier("P-1");
    // With the conversion off, the converter reports under its trace that it does not convert.
    // That message reveals whether it was called, while the written value is P-1 either way.
    ZynStringTools::SetUTF8Conversion(0);
    for (const char* switches : {"", "ZynStringTools::ConvertToUTF8"})
    {
        SetTestSwitches(switches);
        ClearLog();
        EXPECT_THAT(Write(node, 2), HasSubstr("<UserValue title=\"Product Identifier::\" value=\"P-1\">"));
        EXPECT_EQ(Logged("Do not ConvertToUTF8"), *switches != '\0') << switches;
    }
    // The setting belongs to the class and would carry over into later tests. The loop checks with
    // EXPECT only, so a failed case still gets here.
    ZynStringTools::SetUTF8Conversion(1);
    SetTestSwitches("");
}

TEST_F(PlmxmlUserData, RepresentationFormatAndLocation)
{
    struct Case
    {
        const char* option;
        const char* expected;
    };
    // An empty option names the part file itself; the others append .jt to its name. The spelling
    // jt is turned into JT in the format, while Jt is kept as given.
    const Case cases[] = {
        {"JT", "<Representation id=\"rep7\" format=\"JT\" location=\"part1.prt.jt\">\n</Representation>"},
        {"", "<Representation id=\"rep7\" format=\"prt\" location=\"part1.prt\">\n</Representation>"},
        {"jt", "<Representation id=\"rep7\" format=\"JT\" location=\"part1.prt.jt\">"},
        {"Jt", "<Representation id=\"rep7\" format=\"Jt\" location=\"part1.prt.jt\">"},
    };
    AsmLeafNXPart node("/p/part1.prt");
    for (const Case& c : cases)
    {
        SetOption("RoxLumenPLMXMLRepresentation", c.option);
        EXPECT_THAT(Write(node), HasSubstr(c.expected)) << c.option;
    }
}
