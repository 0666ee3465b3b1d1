#pragma once
// Small structures of NX files in a temporary folder for the tests of the sub-assembly manager: products,
// geometry parts and JT files of given sizes as nodes of the main structure, and a fresh manager state.
#include "../asmstruct/ComponentTestSupport.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynRoxLumen.h"
#include "ZynSubAssManager.h"
#include "ZynTSLTypeUtils.h"
#include <string>

class SubAssStructTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        AsmStruct::GetMainStruct()->Clear();
        AsmStruct::SetArtificialRoot(nullptr);
        AsmStructUtils::ClearNodeSizes();
        ZynSubAssManager::GetState() = ZynSubAssState();
        gRoxLumen.SetWorkingDir(folder.Path());
    }

    // A node of the main structure whose file of that many bytes lies in the folder; bytes < 0: no file.
    AsmNode* Node(const std::string& name, int bytes, int classId)
    {
        const std::string path = folder.File(name);
        if (bytes >= 0)
            folder.Write(name, std::string(static_cast<size_t>(bytes), 'x'));
        AsmNode* node = nullptr;
        switch (classId)
        {
        case AsmNode::ASMNODE_NXPROD:
            node = new AsmNodeNXProd(path);
            break;
        case AsmNode::ASMNODE_LEAF_NX_JT:
            node = new AsmLeafNXJT(path);
            break;
        default:
            node = new AsmLeafNXPart(path);
        }
        node->SetProductIdentifier(name.substr(0, name.find('.')));
        AsmStruct::GetMainStruct()->AddNode(node);
        return node;
    }
    AsmNode* Product(const std::string& name, int bytes = 10)
    {
        return Node(name, bytes, AsmNode::ASMNODE_NXPROD);
    }
    AsmNode* Part(const std::string& name, int bytes = 10)
    {
        return Node(name, bytes, AsmNode::ASMNODE_LEAF_NXPART);
    }
    AsmNode* Jt(const std::string& name, int bytes = 10)
    {
        return Node(name, bytes, AsmNode::ASMNODE_LEAF_NX_JT);
    }
    // A component held in the file of that name; components exist only in a patching import.
    AsmNode* Component(const std::string& fileName)
    {
        comptest::ImportPatchMode patchMode;
        ZynMDAccess::Register(&patchMode);
        AsmNode* node = new AsmNodeNXProd(folder.File(fileName));
        node->SetIsComp(1);
        ZynMDAccess::Register(nullptr);
        node->SetProductIdentifier("COMP-" + std::to_string(AsmStruct::GetMainStruct()->GetNumNodes()));
        AsmStruct::GetMainStruct()->AddNode(node);
        return node;
    }
    static AsmLink* Use(AsmNode* father, AsmNode* child) { return new AsmLink(father, child, 1); }

    TempFolder folder;
};
