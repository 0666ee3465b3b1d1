#pragma once
#include "../nxexport/InfoFileAccessDouble.h"
#include "../nxparts/NXPartsTestSupport.h"
#include "AsmConnector.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "ZynNXExportAccess.h"
#include "ZynNXMMLTools.h"
#include "ZynNXSubProcInfoAccess.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Stand-in part files in the working directory, their nodes in the main structure, and the link tools'
// caches emptied before and after each test.
class MMLTest : public NXPartsTest
{
protected:
    void SetUp() override
    {
        NXPartsTest::SetUp();
        ZynNXMMLTools::ResetWaveLinkStatus();
    }
    void TearDown() override
    {
        ZynTSLTypeUtils::SetRegistrationChecks(1);
        ZynNXMMLTools::ResetWaveLinkStatus();
        ZynNXSubProcInfoAccess::Register(nullptr);
        ZynNXExportAccess::Register(nullptr);
        NXPartsTest::TearDown();
    }

    static std::string WaveLink(const std::string& name, const std::string& source,
                                const std::string& more = "")
    {
        return "<WaveLink name=\"" + name + "\" source=\"" + source + "\"" + more + "/>\n";
    }
    static std::string Reference(int type, const std::string& file)
    {
        return "<Reference type=\"" + std::to_string(type) + "\" file=\"" + file + "\"/>\n";
    }
    template <class Node = AsmLeafNXPart>
    AsmNode* AddNode(const std::string& name, const std::string& body = "", const std::string& kind = "part")
    {
        auto* node = new Node(Write(name, PartText(kind, body)));
        AsmStruct::GetMainStruct()->AddNode(node);
        return node;
    }
    ZYNNXPart* Open(const std::string& name)
    {
        return ZYNNXPart::Open(Path(name).c_str(), nullptr, 0, 0, 1, nullptr, 0);
    }

    // A TSL file entity of the node, whatever entity types the run registered.
    static ZynTSLEntity* FileEntity(AsmNode* node)
    {
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        auto* entity = new ZynTSLEntity("j0NXPrt", TSL_ENTITY_SOURCE_INFILE);
        node->SetTslFileEntity(entity, 0);
        return entity;
    }

    // The MML connectors of the main structure as "from -> to subtype/index".
    static std::vector<std::string> Connectors()
    {
        std::vector<std::string> found;
        for (const AsmConnector* c : AsmStruct::GetMainStruct()->GetConnectors())
            found.push_back(c->GetFromNode()->GetExternalName() + " -> " + c->GetToNode()->GetExternalName() +
                            " " + std::to_string(c->GetSubType()) + "/" + std::to_string(c->GetIndex()));
        return found;
    }
};
