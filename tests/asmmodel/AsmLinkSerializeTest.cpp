#include "AsmLinkSerialize.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeSerialize.h"
#include "LogCaptureTest.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace
{
class AsmLinkSerializeTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
    }

    AsmNode father{"/d/f.prt", ""};
    AsmNode child{"/d/c.prt", ""};
};
} // namespace

// The written numbers are the texts Ftoa and Itoa give, also for halves at the seventh decimal, signed
// zeros, and values not finite; a finite value that Ftoa's text does not hold exactly (more decimals, or
// too large for its buffer) is written in the shortest text that reads back as it.
TEST_F(AsmLinkSerializeTest, NumbersAreWrittenAsFtoaAndItoaWriteThem)
{
    const double cases[][3] = {{0.1234567, -0.0000001, 25.5},
                               {0.00000005, -0.00000005, 0.00000015},
                               {-0.0, 1e-300, -1e-8},
                               {123456789.98765432, -987654321.12345678, 2.5e-7},
                               {1e20, -1e22, 1e30},
                               {1e300, -1.7976931348623157e308, 4.9e-324},
                               {std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()}};
    const double rotation[3][3] = {{0.6, -0.8, 0}, {0.8, 0.6, 0}, {0, 0, 1}};
    for (const auto& translation : cases)
    {
        // Owned by the father, which deletes its child links.
        AsmLink& link = *new AsmLink(&father, &child, rotation, translation, 1.0, 1);
        link.SetVisstate(-3);
        AsmLinkSerialize group(&link);
        group.SynchFromMetaData();
        ZynTSLEntity* meta = group.GetEntity(ASM_SER_ENTITY_TYPE_META, 0, 0);
        ASSERT_NE(meta, nullptr);
        double placedRotation[3][3], placed[3], scale = 0;
        link.GetTransformation(placedRotation, placed, scale);
        const char* names[3] = {"Trans0", "Trans1", "Trans2"};
        for (int i = 0; i < 3; ++i)
        {
            const std::string written = meta->GetAttrVal(names[i]);
            const std::string ftoa = ZynSystemTools::Ftoa(placed[i]);
            double readBack = 0;
            std::from_chars(written.data(), written.data() + written.size(), readBack);
            if (!std::isfinite(placed[i]) || std::strtod(ftoa.c_str(), nullptr) == placed[i])
                EXPECT_EQ(written, ftoa) << translation[i];
            else
                EXPECT_EQ(readBack, placed[i]) << written;
        }
        EXPECT_EQ(meta->GetAttrVal("Matrix01"), ZynSystemTools::Ftoa(placedRotation[0][1]));
        EXPECT_EQ(meta->GetAttrVal("Scale"), ZynSystemTools::Ftoa(scale));
        EXPECT_EQ(meta->GetAttrVal("Visstate"), std::string(ZynSystemTools::Itoa(-3)));
        EXPECT_EQ(meta->GetAttrVal("Asm-link-id"), std::string(ZynSystemTools::Itoa(link.GetId())));
        EXPECT_EQ(meta->GetAttrVal("Asm-link-child-key"),
                  std::string(ZynSystemTools::Itoa(child.GetSerial())));
    }
}

namespace
{
// The meta entity as it was made before its texts were set at once: each set on its own, in the order of the
// positions the given entity holds them at.
std::unique_ptr<ZynTSLEntity> MadeTextByText(const ZynTSLEntity& meta)
{
    auto made = std::make_unique<ZynTSLEntity>(meta.GetType(), TSL_ENTITY_SOURCE_INTERNAL);
    const std::map<std::string, std::string> values = meta.GetAttributes();
    for (const auto& [position, name] : meta.GetAttrNamesByPosition())
        if (position > 0)
            made->SetAttrVal(name, values.at(name), TSL_ENCODING_UTF8);
    return made;
}

// Everything a walk over the attributes shows, in position order.
std::string Attributes(const ZynTSLEntity& entity)
{
    std::string shown;
    entity.VisitAttrs(
        [&shown](const ZynTSLEntity::AttrView& attr)
        {
            shown += attr.name + "=" + std::string(attr.value) + " " + std::to_string(attr.active) +
                     std::to_string(attr.valueType) + std::to_string(attr.encoding) + "\n";
        });
    return shown;
}
} // namespace

// Node and link groups set the texts of their meta entities at once: the entities hold what setting them
// one by one made, names, positions, values, value types and encodings, with texts outside ASCII.
TEST_F(AsmLinkSerializeTest, MetaTextsSetAtOnceGiveWhatSetOneByOneGave)
{
    const double rotation[3][3] = {{0.6, -0.8, 0}, {0.8, 0.6, 0}, {0, 0, 1}};
    const double translation[3] = {1.5, -2.25, 1e-7};
    for (const std::string& text :
         {std::string("plain"), std::string("L\xC3\xA4nge & <mehr>"), std::string()})
    {
        SCOPED_TRACE(text);
        AsmNode node("/d/n" + text + ".prt", "");
        node.SetMetaDataEncoding(2);
        node.SetProductLabel(text);
        node.SetProductDescription(text);
        ZynTSLEntity version("j0PrtVer", TSL_ENTITY_SOURCE_INFILE);
        version.SetId("77", 0);
        node.SetTslVersionEntity(&version, 0);
        AsmNodeSerialize nodeGroup(&node);
        nodeGroup.SynchFromMetaData();
        const ZynTSLEntity* nodeMeta = nodeGroup.GetEntity(ASM_SER_ENTITY_TYPE_META, 1, 0);
        ASSERT_NE(nodeMeta, nullptr);
        EXPECT_EQ(Attributes(*nodeMeta), Attributes(*MadeTextByText(*nodeMeta)));

        AsmLink& link = *new AsmLink(&father, &child, rotation, translation, 1.0, 1);
        link.SetInstanceName(text);
        link.SetProductDescription(text);
        AsmLinkSerialize linkGroup(&link);
        linkGroup.SynchFromMetaData();
        const ZynTSLEntity* linkMeta = linkGroup.GetEntity(ASM_SER_ENTITY_TYPE_META, 0, 0);
        ASSERT_NE(linkMeta, nullptr);
        EXPECT_EQ(Attributes(*linkMeta), Attributes(*MadeTextByText(*linkMeta)));
        node.SetTslVersionEntity(nullptr, 1);
    }
}
