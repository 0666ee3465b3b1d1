/*
 * Resets the process-wide main structure before each test, so a pass that reaches it through
 * GetMainStruct starts from the nodes the test itself added. A test puts nodes in with Add or
 * File, joins them with Link, runs a pass, and compares the text from Shape and Messages and the
 * recorded calls with what it expects. SetUp does not register the double, while TearDown clears
 * whatever access object is registered.
 */
#pragma once
// A fresh main structure in a temporary working folder, the log captured, and a recording double of the
// services the preparation passes ask of the subsystems above the structure.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructPrepAccess.h"
#include "AsmStructUtils.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace preptest
{
// Requests that would change something append one line to calls, the method name followed by
// selected arguments, so a test can check both which requests came and their order. The plain
// queries answer from fixed rules or from the public fields and leave no trace in calls.
class FakePrepAccess : public AsmStructPrepAccess
{
public:
    std::string MirrorJtFile(const std::string& path) override
    {
        calls.push_back("MirrorJtFile " + path);
        return path;
    }
    int GetJtCloneWorkaroundMethod() override { return workaround; }
    void SetJtCloneWorkaroundMethod(int method) override
    {
        calls.push_back("SetJtCloneWorkaroundMethod " + std::to_string(method));
        workaround = method;
    }
    void SetArtificialAttributes(ZynTSLEntity*, const std::string& productId,
                                 const std::string& extName) override
    {
        calls.push_back("SetArtificialAttributes " + productId + " " + extName);
    }
    void CreateDefaultEntities(AsmNode* node) override
    {
        calls.push_back("CreateDefaultEntities " + node->GetExternalName());
        auto* file = new ZynTSLEntity("j0JT", TSL_ENTITY_SOURCE_INTERNAL);
        // The counter rises before it is used, so the ids run 91, 92 and so on, with the tenth
        // being 910. Each node served by one double thus gets a different id.
        file->SetId(std::string("9").append(std::to_string(++entities)), 0);
        node->SetTslFileEntity(file, 0);
    }
    void CreateAllDefaultEntities() override { calls.push_back("CreateAllDefaultEntities"); }
    void SynchAsm() override { calls.push_back("SynchAsm"); }
    void SetOrUnsetTslMirrorAttribute(AsmNode* node, int set, const std::string&) override
    {
        calls.push_back("SetOrUnsetTslMirrorAttribute " + node->GetExternalName() + " " +
                        std::to_string(set));
    }
    AsmNode* GetOrphanCollectorNode(const std::string& style, const std::string&, const std::string&) override
    {
        calls.push_back("GetOrphanCollectorNode " + style);
        // Callers get no collector node from this double, so a test sees only the path a pass
        // takes when there is none.
        return nullptr;
    }
    int GetClassificationAndValidation() override { return 2; }
    void PreProcessClosed(AsmNode* node) override
    {
        calls.push_back("PreProcessClosed " + node->GetExternalName());
    }
    // Marks the nodes of the main structure whose external name contains "transient", whatever
    // apply says. A test therefore chooses the affected nodes by naming them, and nodes in another
    // structure stay unmarked.
    void TransientifyAll(int apply, int) override
    {
        calls.push_back("TransientifyAll " + std::to_string(apply));
        for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
            if (node->GetExternalName().find("transient") != std::string::npos)
                node->SetMarker("ZYN_NXPART_TURNS_TRANSIENT", "");
    }
    // Only the value 77 is answered from persistified, which a test may set; other values give 0.
    int HasStats(int value) override { return value == 77 ? persistified : 0; }
    bool CanBeOpened(const std::string& path, int) override
    {
        // Decides by name alone, without touching the disk: "a.prt" passes, while a bare ".prt"
        // fails the length check and "a.PRT" fails the case-sensitive comparison.
        return path.size() > 4 && path.substr(path.size() - 4) == ".prt";
    }

    std::vector<std::string> calls;
    int workaround = 1;
    int entities = 0;
    int persistified = 0;
};

class PrepTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        AsmStruct::GetMainStruct()->Clear();
        AsmStruct::GetMainStruct()->ForgetCycleForTests();
        // The artificial root is set through a static call, not on the cleared instance, so it
        // gets its own reset.
        AsmStruct::SetArtificialRoot(nullptr);
        // Only the option is set here; a test that needs in.tsl to exist has to write it.
        SetOption("InFile", folder.File("in.tsl"));
        gRoxLumen.SetWorkingDir(folder.Path());
    }
    void TearDown() override
    {
        // The double is a member of the fixture and dies with it, so a pointer still registered
        // after this point would dangle.
        AsmStructPrepAccess::Register(nullptr);
        LogCaptureTest::TearDown();
    }
    static AsmStruct& Main() { return *AsmStruct::GetMainStruct(); }
    template <typename Node> static Node* Add(Node* node)
    {
        Main().AddNode(node);
        return node;
    }
    // A node of the kind for a file of the folder, written with the content when it is not null.
    template <typename Node> Node* File(const std::string& name, const char* content = nullptr)
    {
        // The test is on the pointer, so an empty string still goes to Write, while null only
        // forms the path and leaves the disk alone.
        const std::string path = content ? folder.Write(name, content) : folder.File(name);
        return Add(new Node(path));
    }
    static AsmLink* Link(AsmNode* father, AsmNode* child, bool mirrored = false)
    {
        const double plain[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // Negating the z axis makes the determinant -1, which turns the placement into a
        // reflection that no rotation can produce.
        const double mirror[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
        const double translation[3] = {1, 2, 3};
        return new AsmLink(father, child, mirrored ? mirror : plain, translation, 1.0, 1);
    }
    // Node names with their child names and placements' mirror flags, in list order.
    static std::string Shape(AsmStruct& structure)
    {
        // A node "top" with a plain child "left" and a mirrored child "right" gives "top: left
        // right(m)"; a node without children gives just its name and a colon.
        std::ostringstream out;
        for (AsmNode* node : structure.GetNodes())
        {
            out << node->GetExternalName() << ":";
            for (AsmLink* link : node->ChildLinks())
                out << " " << link->GetChild()->GetExternalName() << (link->IsMirror() ? "(m)" : "");
            out << "\n";
        }
        return out.str();
    }
    // The message lines of the file log, without the once-per-run notes of services not in this build.
    std::string Messages() const
    {
        std::string text;
        for (const std::string& line : LogLines("@@ "))
            if (line.find("none, not available in this build") == std::string::npos)
                text += line + "\n";
        return text;
    }

    TempFolder folder;
    // The test framework builds a new fixture for each test, so calls and counters start fresh.
    FakePrepAccess fake;
};
} // namespace preptest

// The preparation double under its first name, for tests written before it moved into the namespace.
using preptest::FakePrepAccess;
