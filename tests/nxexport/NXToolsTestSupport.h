#pragma once
#include "../nxparts/NXPartsTestSupport.h"
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "ZynEngineServices.h"
#include "ZynSystemTools.h"
#include <set>
#include <tuple>
#include <vector>

// The statistics a run records, as (file, value, detail).
class RecordedStats : public ZynEngineServices::RunStats
{
public:
    void AddStats(const std::string& file, int value, const std::string& detail) override
    {
        entries.emplace_back(file, value, detail);
    }
    int Count(const std::string& file, int value) const
    {
        int n = 0;
        for (const auto& [f, v, d] : entries)
            n += (f == file && v == value) ? 1 : 0;
        return n;
    }
    std::vector<std::tuple<std::string, int, std::string>> entries;
};

// The NX session fixture with a main structure built over part files of the test's folder, whose
// normalised path is the working directory.
class NXToolsTest : public NXPartsTest
{
protected:
    void SetUp() override
    {
        NXPartsTest::SetUp();
        gRoxLumen.SetWorkingDir(WorkDir());
        ZynEngineServices::Register(static_cast<ZynEngineServices::RunStats*>(&mStats));
    }
    void TearDown() override
    {
        ZynEngineServices::Register(static_cast<ZynEngineServices::RunStats*>(nullptr));
        NXPartsTest::TearDown();
    }

    std::string WorkDir() const { return ZynSystemTools::GetUniquePath(mFolder.Path()); }

    // A node of the main structure for a file of the folder; written first when a text is given.
    template <class Kind = AsmNodeNXProd> AsmNode* Node(const std::string& name, const std::string& text = "")
    {
        if (!text.empty())
            Write(name, text);
        AsmNode* node = new Kind(ZynSystemTools::GetUniquePath(Path(name)));
        AsmStruct::GetMainStruct()->AddNode(node);
        return node;
    }
    static void Link(AsmNode* father, AsmNode* child) { new AsmLink(father, child, 1); }

    RecordedStats mStats;
};
