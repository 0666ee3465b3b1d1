/*
 * Checks how ZynNXImport recognises part files and starts the structure scan. A fake scanner,
 * registered by the fixture, stands in for the real one and notes the path and flags it receives,
 * so the tests compare strings and need no part on disk. ReadFile scans only while the main
 * structure is empty, post-processes in either case, and aborts before any scan if no NX session
 * can be opened.
 */
#include "ZynNXImport.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "ScopedEnv.h"
#include "ZYNNXControls.h"
#include "ZynRoxLumen.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
// What the fake scanner was asked.
std::vector<std::string> gScans;

// Notes a call as the path, a blank and five digits in parameter order, and adds no nodes to the
// structure. For example "/w/car.prt 10011" means drawings, master data and disallowed check are
// on, while design tables and kinematics are off.
class FakeScanner : public ZynNXScanAccess::Scanner
{
public:
    void CreateAsmStruct(const std::string& path, AsmStruct&, int doDrawings, int doDesignTables,
                         int doKinematics, int doMasterData, int doDisallowedCheck) override
    {
        gScans.push_back(path + " " + std::to_string(doDrawings) + std::to_string(doDesignTables) +
                         std::to_string(doKinematics) + std::to_string(doMasterData) +
                         std::to_string(doDisallowedCheck));
    }
};

std::unique_ptr<ZynNXScanAccess::Scanner> MakeFake()
{
    return std::make_unique<FakeScanner>();
}

class ZynNXImportTest : public LogCaptureTest
{
protected:
    // The main structure and gScans outlive a single test. A node left over from an earlier test
    // would make ReadFile skip the scan.
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        AsmStruct::GetMainStruct()->Clear();
        gScans.clear();
        ZynNXScanAccess::Register(&MakeFake);
    }
    // Takes the factory back, so that tests running later in the same process do not get the fake.
    void TearDown() override
    {
        ZynNXScanAccess::Register(nullptr);
        LogCaptureTest::TearDown();
    }
};

TEST_F(ZynNXImportTest, RecognisesPartFilesByExactSuffix)
{
    // The comparison is case-sensitive and looks at the end of the name only. "dir/carprt" passes,
    // so the dot is not part of what is compared.
    const std::pair<std::string, bool> cases[] = {{"car.prt", true},
                                                  {"car.PRT", false},
                                                  {"car.prt.bak", false},
                                                  {"dir/carprt", true},
                                                  {"car.tsl", false}};
    ZynNXImport import;
    for (const auto& [name, expected] : cases)
    {
        EXPECT_EQ(ZynNXImport::IsNXPartFileName(name), expected) << name;
        EXPECT_EQ(import.IsInputFile(name), expected) << name;
    }
    EXPECT_EQ(import.GetType(), 19);
}

TEST_F(ZynNXImportTest, ScanFlagsFollowTheOptions)
{
    // Only the second and third digit vary: design tables are off for "OnlyNXRepair" and "None",
    // kinematics are off for "None". The other three flags are 1 in each row.
    const struct
    {
        std::string designTables;
        std::string kinematics;
        std::string flags;
    } cases[] = {
        {"All", "All", "11111"},
        {"OnlyNX2TSL", "OnlyScan", "11111"},
        {"OnlyNXRepair", "None", "10011"},
        {"None", "All", "10111"},
    };
    for (const auto& c : cases)
    {
        SetOption("RoxLumenDTProcessing", c.designTables);
        SetOption("RoxLumenKinProcessing", c.kinematics);
        // Emptied for each case, so that the comparison below also proves there was exactly one
        // scan.
        gScans.clear();
        ZynNXImport import;
        import.ReadFile("/w/car.prt");
        EXPECT_EQ(gScans, (std::vector<std::string>{"/w/car.prt " + c.flags}))
            << c.designTables << c.kinematics;
    }
    EXPECT_TRUE(Logged("Asm after CreateAsmStruct() (with drawings):"));
    EXPECT_TRUE(Logged("Asm after PostProcess():"));
}

TEST_F(ZynNXImportTest, StructureWithNodesIsNotScannedAgain)
{
    // A single node is enough to suppress the scan and its log line; the post-processing still
    // runs.
    AsmStruct::GetMainStruct()->AddNode(new AsmNodeNXProd("/w/car.prt"));
    ZynNXImport import;
    import.ReadFile("/w/car.prt");
    EXPECT_TRUE(gScans.empty());
    EXPECT_FALSE(Logged("Asm after CreateAsmStruct() (with drawings):"));
    EXPECT_TRUE(Logged("Asm after PostProcess():"));
}

TEST_F(ZynNXImportTest, WithoutSessionTheRunEndsWith214)
{
    ScopedEnv noSession("ZYNNX_STANDIN_NO_SESSION", "1");
    // The controls have to be reloaded after the variable is set, or the session would still be
    // available to the import.
    ZYNNXControls::Reload();
    ZynNXImport import;
    EXPECT_NE(AbortText([&] { import.ReadFile("/w/car.prt"); }).find("Cannot open the NX session"),
              std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 214);
    EXPECT_TRUE(gScans.empty());
}
} // namespace
