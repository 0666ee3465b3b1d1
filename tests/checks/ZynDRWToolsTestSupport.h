/*
 * Gives each drawing tools test an empty main structure and a working folder of its own, with the
 * state that the tools and the engine keep between tests put back first. Helpers that add, find or
 * count nodes go through the one structure AsmStruct::GetMainStruct() returns. A test that needs a
 * reverse run calls Reverse after SetUp.
 */
#pragma once
// A fresh main structure in a temporary working folder with the log captured, for the drawing tools.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynDRWTools.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <string>

class DRWToolsTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynDRWTools::ResetForTests();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        AsmStruct::GetMainStruct()->Clear();
        gRoxLumen.SetWorkingDir(folder.Path());
    }
    // Orphan collectors belong to reverse runs.
    void Reverse()
    {
        SetOption("RoxLumenReverse", "Yes");
        gRoxLumen.ResetForTests();
        gRoxLumen.Init();
        // The folder is set once more because the engine was reset after SetUp had set it.
        gRoxLumen.SetWorkingDir(folder.Path());
    }
    static AsmStruct& Main() { return *AsmStruct::GetMainStruct(); }
    template <typename Node> static Node* Add(Node* node)
    {
        Main().AddNode(node);
        return node;
    }
    // An NX product node for a file of the folder with its part number.
    AsmNode* Product(const std::string& name, const std::string& partNumber)
    {
        AsmNode* node = Add(new AsmNodeNXProd(folder.File(name)));
        node->SetProductIdentifier(partNumber);
        return node;
    }
    static AsmNode* ChildNamed(const AsmNode* father, const std::string& name)
    {
        // The first link whose child has exactly this name wins; without one the result is null,
        // so callers have to check it.
        for (const AsmLink* link : father->ChildLinks())
            if (link->GetChild()->GetExternalName() == name)
                return link->GetChild();
        return nullptr;
    }
    static int CountNamed(const std::string& name)
    {
        int count = 0;
        // Entries may be null and are passed over before their name is asked.
        for (const AsmNode* node : Main().GetNodes())
            count += node && node->GetExternalName() == name ? 1 : 0;
        return count;
    }
    static ZynTSLEntity* Entity(const std::string& tslClass)
    {
        auto* entity = new ZynTSLEntity(tslClass, TSL_ENTITY_SOURCE_INTERNAL);
        entity->SetAttrVal("Class", tslClass);
        return entity;
    }

    TempFolder folder{"morlex_drw_"};
};
