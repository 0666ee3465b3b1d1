// The kinds a node's class decides, beside its stored type text, and the kinds whose rules are made of them:
// every node class against every stored type text and every such kind, checked against a plain statement of
// each kind's rule.
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "LogCaptureTest.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using MakeNode = std::function<std::unique_ptr<AsmNode>(const std::string&)>;

template <typename Kind> MakeNode Maker()
{
    return [](const std::string& path) { return std::make_unique<Kind>(path); };
}

// The Creo classes have no kinds of their own in the model: a node that takes the class.
template <int kClass> struct ClassedNode : AsmNode
{
    explicit ClassedNode(const std::string& path) : AsmNode(path) { mClassId = kClass; }
};

struct NodeClass
{
    int classId;
    MakeNode make;
};

// A kind its class tells: the class and the stored text that name it.
struct ClassKind
{
    asmnode_type type;
    int classId;
    const char* stored;
};

const ClassKind kClassKinds[] = {
    {ASMNODE_TYPE_NX_PRODUCT, AsmNode::ASMNODE_NXPROD, "ASM-PRT"},
    {ASMNODE_TYPE_NX_PART, AsmNode::ASMNODE_LEAF_NXPART, "GEO-PRT"},
    {ASMNODE_TYPE_NX_DRAWING, AsmNode::ASMNODE_LEAF_NXDRW, "DRW-PRT"},
    {ASMNODE_TYPE_NX_JT, AsmNode::ASMNODE_LEAF_NX_JT, "JT"},
    {ASMNODE_TYPE_NX_KIN_ARCHIVE, AsmNode::ASMNODE_LEAF_NX_KIN_ARC, "KIN-ZIP"},
    {ASMNODE_TYPE_CREO_ASSEMBLY, AsmNode::ASMNODE_CREOPROD, "ASM"},
    {ASMNODE_TYPE_CREO_PART, AsmNode::ASMNODE_LEAF_CREOPART, "GEO"},
    {ASMNODE_TYPE_CREO_DRAWING, AsmNode::ASMNODE_LEAF_CREODRW, "DRW"},
};

// Each kind, told plainly from the node's class, its stored text and (for spreadsheets) its file.
std::map<asmnode_type, bool> PlainKinds(const AsmNode& node)
{
    std::map<asmnode_type, bool> is;
    const std::string& stored = node.GetZynNodeTypeRef();
    for (const ClassKind& kind : kClassKinds)
        is[kind.type] = node.GetClassId() == kind.classId || stored == kind.stored;
    // A JT assembly by class needs its TSL class, which these nodes have none of.
    is[ASMNODE_TYPE_NX_JT_ASSEMBLY] = stored == "JT";
    is[ASMNODE_TYPE_NX_ASSEMBLY] = is[ASMNODE_TYPE_NX_PRODUCT];
    is[ASMNODE_TYPE_NX] = is[ASMNODE_TYPE_NX_PRODUCT] || is[ASMNODE_TYPE_NX_PART] || is[ASMNODE_TYPE_NX_JT] ||
                          is[ASMNODE_TYPE_NX_DRAWING];
    is[ASMNODE_TYPE_NX_PRT] =
        is[ASMNODE_TYPE_NX_PRODUCT] || is[ASMNODE_TYPE_NX_PART] || is[ASMNODE_TYPE_NX_DRAWING];
    is[ASMNODE_TYPE_NX_GEOMETRY] =
        is[ASMNODE_TYPE_NX_PART] || is[ASMNODE_TYPE_NX_JT] || is[ASMNODE_TYPE_NX_JT_ASSEMBLY];
    is[ASMNODE_TYPE_NX_LEAF] = is[ASMNODE_TYPE_NX_GEOMETRY];
    is[ASMNODE_TYPE_NX_PART_OR_PRODUCT] = is[ASMNODE_TYPE_NX_PART] || is[ASMNODE_TYPE_NX_PRODUCT];
    is[ASMNODE_TYPE_NON_NX] = !(is[ASMNODE_TYPE_NX] || is[ASMNODE_TYPE_NX_KIN_ARCHIVE] ||
                                is[ASMNODE_TYPE_NX_PART_OR_PRODUCT] || ZynFileTools::IsXLSNode(&node));
    return is;
}

class AsmStructNodeKindsByClassTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        // The spreadsheet rule asks the structure about the node's file.
        AsmStruct::GetMainStruct();
        gRoxLumen.SetCustMode(0);
    }
};
} // namespace

TEST_F(AsmStructNodeKindsByClassTest, EveryClassAndStoredTextAnswersAsThePlainRules)
{
    const std::vector<NodeClass> classes = {
        {AsmNode::ASMNODE, Maker<AsmNode>()},
        {AsmNode::ASMNODE_NX, Maker<AsmNodeNX>()},
        {AsmNode::ASMNODE_NXPROD, Maker<AsmNodeNXProd>()},
        {AsmNode::ASMNODE_LEAF_NXPART, Maker<AsmLeafNXPart>()},
        {AsmNode::ASMNODE_LEAF_NXDRW, Maker<AsmLeafNXDrw>()},
        {AsmNode::ASMNODE_LEAF_NX_JT, Maker<AsmLeafNXJT>()},
        {AsmNode::ASMNODE_LEAF_NX_KIN_ARC, Maker<AsmLeafNXKinArc>()},
        {AsmNode::ASMNODE_CREOPROD, Maker<ClassedNode<AsmNode::ASMNODE_CREOPROD>>()},
        {AsmNode::ASMNODE_LEAF_CREOPART, Maker<ClassedNode<AsmNode::ASMNODE_LEAF_CREOPART>>()},
        {AsmNode::ASMNODE_LEAF_CREODRW, Maker<ClassedNode<AsmNode::ASMNODE_LEAF_CREODRW>>()},
    };
    const std::vector<std::string> storedTexts = {
        "", "ASM-PRT", "GEO-PRT", "DRW-PRT", "JT", "KIN-ZIP", "ASM", "GEO", "DRW", "jt", "ASM-PRT ", "PRT"};
    const std::vector<std::string> paths = {"/d/part.prt", "/d/sheet.xls", "/d/noext"};
    int checked = 0;
    for (const NodeClass& nodeClass : classes)
        for (const std::string& stored : storedTexts)
            for (const std::string& path : paths)
            {
                std::unique_ptr<AsmNode> node = nodeClass.make(path);
                ASSERT_EQ(node->GetClassId(), nodeClass.classId);
                node->SetZynNodeType(stored);
                for (const auto& [type, expected] : PlainKinds(*node))
                {
                    EXPECT_EQ(AsmStructUtils::NodeIsA(node.get(), type), expected ? 1 : 0)
                        << "class " << nodeClass.classId << ", stored '" << stored << "', " << path
                        << ", kind " << type;
                    ++checked;
                }
            }
    EXPECT_EQ(checked, 10 * 12 * 3 * 16);
}
