/*
 * Checks what the scanner copies from an opened part to a node: user attributes as meta
 * attributes, the last save version as a general attribute, and the keys that identify a node.
 * Part() writes a part file and opens it again, options choose what is copied, and the tests read
 * the result from the node. Meta attributes are freed by the tests themselves through Release().
 */
#include "AsmNodeKinds.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartFile.h"
#include "ZynMetaAttribute.h"
#include "ZynNXScannerPDM.h"
#include <gtest/gtest.h>

namespace
{
class ZynNXScannerPropsTest : public LogCaptureTest
{
protected:
    // Writes the data to dir under the given name and opens that file. A failed write marks the
    // test as failed but does not stop it, and whatever Open() returns is passed on, so callers
    // that need the part check it for null.
    ZYNNXPart* Part(const std::string& name, const std::string& version,
                    const std::vector<ZYNNXAttribute>& attributes)
    {
        ZYNNXPartData data;
        data.version = version;
        for (const ZYNNXAttribute& attribute : attributes)
            data.attributes.Add(attribute);
        std::string error;
        const std::string path = dir.File(name);
        EXPECT_TRUE(ZYNNXPartFile::Write(path, ZYNNXPartFile::Format(data), error)) << error;
        return ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, nullptr, 0);
    }

    // The nodes keep their meta attributes without owning them.
    static void Release(AsmNode& node)
    {
        // The deleted pointers stay in the node's map, so this has to be the last use of its meta
        // attributes.
        for (const auto& [name, attribute] : node.GetMetaAttributes())
            delete attribute;
    }

    TempFolder dir{"nxprops_"};
};

TEST_F(ZynNXScannerPropsTest, AllUserAttributesOfAPartBecomeMetaAttributes)
{
    ZYNNXPart* part = Part("p.prt", "NX 12.0.2.9",
                           {{"PARTNUMBER", "string", "ID", false, "4711"},
                            {"REVISION", "string", "ID", false, "A"},
                            {"WEIGHT", "double", "PHYS", false, "1.5"},
                            {"COLOR", "string", "LOOK", false, "red"},
                            {"COUNT", "int", "", false, "12a"}});
    ASSERT_NE(part, nullptr);
    AsmLeafNXPart listed("/w/listed.prt");
    // Naming the attributes one by one puts none on the node. The call does not use up the part's
    // attributes either, since the "*" call below still gets them.
    SetOption("RoxLumenMetaDataAddtlPropsPart", "WEIGHT;COLOR");
    ZynNXScannerPDM::AddAddtlProps(part, &listed, 1);
    EXPECT_TRUE(listed.GetMetaAttributes().empty());

    SetOption("RoxLumenMetaDataAddtlPropsPart", "*");
    AsmLeafNXPart node("/w/p.prt");
    ZynNXScannerPDM::AddAddtlProps(part, &node, 1);
    std::vector<std::string> names;
    for (const auto& [name, attribute] : node.GetMetaAttributes())
    {
        names.push_back(name);
        EXPECT_EQ(attribute->GetMetaType(), 2);
    }
    // Of the five attributes only two arrive: PARTNUMBER and REVISION are left out, and so is
    // COUNT, an int whose value is "12a". The names come back in alphabetical order, not in that
    // of the file.
    EXPECT_EQ(names, (std::vector<std::string>{"COLOR", "WEIGHT"}));
    EXPECT_EQ(node.FindMetaAttribute("WEIGHT")->GetCategory(), "PHYS");
    EXPECT_EQ(node.FindMetaAttribute("WEIGHT")->GetValueType(), 5);

    // The object's user attributes are handed out once per process.
    AsmLeafNXPart second("/w/p2.prt");
    ZynNXScannerPDM::AddAddtlProps(part, &second, 1);
    EXPECT_TRUE(second.GetMetaAttributes().empty());
    Release(node);
}

TEST_F(ZynNXScannerPropsTest, LastSaveVersion)
{
    SetOption("RoxLumenMetaDataAddtlPropsPart", "*");
    const struct
    {
        std::string mode;
        std::string version;
        std::string value;
    } cases[] = {
        {"Full", "NX 12.0.2.9", "NX 12.0.2.9"},
        {"Short", "NX 12.0.2.9", "NX 12"},
        {"Short", "UG 9.1", "NX 10"},
        {"Short", "V 7.5", "V 7.5"},
        {"Short", "...", "..."},
        {"No", "NX 12.0.2.9", ""},
    };
    int i = 0;
    for (const auto& c : cases)
    {
        SetOption("RoxLumenScanLastSaveVersion", c.mode);
        // Each case writes a file of its own, v1.prt to v6.prt, so no case opens a path used by an
        // earlier one.
        ZYNNXPart* part = Part("v" + std::to_string(++i) + ".prt", c.version, {});
        AsmLeafNXPart node("/w/v.prt");
        ZynNXScannerPDM::AddAddtlProps(part, &node, 1);
        EXPECT_EQ(node.GetGeneralAttribute("LastSaveVersion"), c.value) << c.mode << " " << c.version;
    }
    EXPECT_TRUE(Logged("Version format of (...) is not as expected, go with the full version string"));
}

TEST_F(ZynNXScannerPropsTest, IdentificationKeysOfANode)
{
    // The empty piece between the semicolons is passed over silently. A is not on the node and
    // costs one warning, which is why the count below is 1, and B alone ends up in the map.
    SetOption("RoxLumenTCKeys", "A;;B");
    AsmNodeNXProd node("/w/n.prt");
    node.AddMetaAttribute(new ZynMetaAttribute("B", "b-value", 2, 2, 2));
    ZynNXScannerPDM::StringMap keys;
    ZynNXScannerPDM::GetTCKeysFromOpt(nullptr, &node, keys);
    EXPECT_EQ(keys, (ZynNXScannerPDM::StringMap{{"B", "b-value"}}));
    Release(node);
    EXPECT_EQ(CountInFile("Cannot use unset/empty attribute >"), 1);
    EXPECT_TRUE(Logged("Cannot use unset/empty attribute >A< as a key for node identification"));
    // The call above also passed null as its first argument and went through, so it is the missing
    // node that ends the run here.
    EXPECT_NE(AbortText(
                  []
                  {
                      ZynNXScannerPDM::StringMap none;
                      ZynNXScannerPDM::GetTCKeysFromOpt(nullptr, nullptr, none);
                  })
                  .find("Missing input"),
              std::string::npos);
}
} // namespace
