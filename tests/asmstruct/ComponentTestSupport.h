#pragma once
// Small structures for the tests of the preparation passes: nodes by path and kind, placed links, a text of
// a structure that names nodes by list position, and the master-data mode that lets a forward run make
// components.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmSubAssAccess.h"
#include "LogCaptureTest.h"
#include "ZynMDAccess.h"
#include "ZynRoxLumen.h"
#include "ZynTSLTypeUtils.h"
#include <map>
#include <sstream>
#include <string>

namespace comptest
{
// The TSL mode of a patching import (3), the one mode in which a forward run may make components.
class ImportPatchMode : public ZynMDAccess
{
public:
    int GetTslMode() override { return mode; }
    int OmitSpecialAttr(const std::string&, ZynTSLEntity*) override { return 0; }
    void SetTslFolderReadMode(int) override {}
    int GetTslFolderReadMode() override { return 1; }
    void SetTslFolderWriteMode(int) override {}
    int GetTslFolderWriteMode() override { return 1; }
    int mode = 3;
};

inline AsmNode* MakeNode(const std::string& path, int classId)
{
    switch (classId)
    {
    case AsmNode::ASMNODE_NXPROD:
        return new AsmNodeNXProd(path);
    case AsmNode::ASMNODE_LEAF_NXPART:
        return new AsmLeafNXPart(path);
    case AsmNode::ASMNODE_LEAF_NX_JT:
        return new AsmLeafNXJT(path);
    default:
        return new AsmNode(path);
    }
}

inline AsmLink* Link(AsmNode* father, AsmNode* child, int relCount = -1, const std::string& instance = "",
                     double x = 0)
{
    const double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double translation[3] = {x, 0, 0};
    AsmLink* link = new AsmLink(father, child, rotation, translation, 1.0, 1);
    link->SetRelCount(relCount);
    link->SetInstanceName(instance);
    return link;
}

// Nodes by list position, with names, component level and child links; two structures built alike give the
// same text when the passes treated them alike.
inline std::string Describe(const AsmStruct& structure)
{
    std::map<const AsmNode*, size_t> index;
    for (const AsmNode* node : structure.GetNodes())
        index.emplace(node, index.size());
    std::ostringstream text;
    for (const AsmNode* node : structure.GetNodes())
    {
        text << index[node] << " " << node->GetExternalName() << " file=" << node->GetFilename()
             << " local=" << node->GetLocalname() << " id=" << node->GetId() << " comp=" << node->GetIsComp()
             << " fathers=" << node->GetNumFatherLinks() << " |";
        for (const AsmLink* link : node->ChildLinks())
        {
            auto it = index.find(link->GetChild());
            text << " " << (it == index.end() ? std::string("?") : std::to_string(it->second)) << "/"
                 << link->GetInstanceName() << "/" << link->GetRelCount();
        }
        text << "\n";
    }
    return text.str();
}

// A forward run of a patching import in customer mode 1, on an empty main structure.
class PrepTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        AsmStruct::GetMainStruct()->Clear();
        AsmStruct::SetArtificialRoot(nullptr);
        ZynMDAccess::Register(&patchMode);
        AsmSubAssAccess::ResetForTests();
        gRoxLumen.IsActive(); // the one-time initialisation of the run, before the test's own lines
        gRoxLumen.SetCustMode(1);
        ClearLog();
    }
    void TearDown() override
    {
        ZynMDAccess::Register(nullptr);
        AsmSubAssAccess::ResetForTests();
        AsmStruct::GetMainStruct()->Clear();
        AsmStruct::SetArtificialRoot(nullptr);
        LogCaptureTest::TearDown();
    }
    AsmNode* Add(const std::string& path, int classId = AsmNode::ASMNODE)
    {
        return Add(*AsmStruct::GetMainStruct(), path, classId);
    }
    static AsmNode* Add(AsmStruct& structure, const std::string& path, int classId = AsmNode::ASMNODE)
    {
        AsmNode* node = MakeNode(path, classId);
        structure.AddNode(node);
        return node;
    }
    AsmStruct& Main() { return *AsmStruct::GetMainStruct(); }
    ImportPatchMode patchMode;
};
} // namespace comptest
