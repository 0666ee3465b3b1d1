/*
 * Checks how ZynMDManager turns the TSL mode and the RoxLumen options into attribute maps, and how
 * it guards the modes themselves. Initialising merges the built-in lists with the option strings
 * and keeps the synch code found at the mode's position. The manager's state is static, so a test
 * that goes through several modes resets it, sets the options and then initialises. The last tests
 * set modes directly and read the aborts and log lines that follow.
 */
#include "MDTestFixture.h"

#include <string>

namespace
{
using Map = ZynMDManager::AttrMap;

// Looks up without inserting, so a missing key can be told from one stored with an empty value.
std::string At(const Map& map, const std::string& key)
{
    auto it = map.find(key);
    return it == map.end() ? "<absent>" : it->second;
}

class MDManagerTest : public MDTest
{
};

TEST_F(MDManagerTest, UnknownModeBuildsNoMaps)
{
    // With a known mode this option raises the master flag to 1. No mode is set here, so the flag
    // must stay 0 and the maps empty.
    SetOption("RoxLumenMetaDataMaster", "V5FtrExt");
    ZynMDManager::Initialize();
    EXPECT_TRUE(ZynMDManager::GetProductSynchCodeMap().empty());
    EXPECT_TRUE(ZynMDManager::GetPartNameMap().empty());
    EXPECT_TRUE(ZynMDManager::GetPartDefaultValueMap().empty());
    EXPECT_EQ(ZynMDManager::GetMetaDataMaster(), 0);
    EXPECT_TRUE(Logged("Initializing ZynMDManager with unknown TSL mode,"));
}

TEST_F(MDManagerTest, BuiltInListsPerTslMode)
{
    struct Case
    {
        int mode;
        const char* map; // "prod" or "part"
        const char* key;
        const char* code;
    };
    const Case cases[] = {
        {1, "prod", "Partnumber", "2"},
        {1, "prod", "J0revseq", "2"},
        {1, "prod", "Nomenclature", "2"},
        {1, "prod", "Revision", "<absent>"},
        {1, "prod", "J0standardsmatrix", "<absent>"},
        {1, "prod", "X0subassinstnames", "<absent>"},
        {2, "prod", "Partnumber", "7"},
        {2, "prod", "Revision", "7"},
        {2, "prod", "J0cprevtext", "2"},
        {4, "prod", "Partnumber", "9"},
        {4, "prod", "X0newmodelobids", "4"},
        {4, "part", "Sequence", "9"},
        {4, "part", "Nta::edcode", "9"},
        {4, "part", "Partnumber", "<absent>"},
        {4, "part", "J0cpmodtyp", "<absent>"},
        {1, "part", "Partnumber", "2"},
        {1, "part", "Sequence", "4"},
        {3, "part", "J0cpmodtyp", "4"},
        {5, "prod", "Partnumber", ""}, // "" stands for the NUL code
    };
    for (const auto& c : cases)
    {
        ZynMDManager::ResetForTests();
        InitMode(c.mode);
        const Map map = std::string(c.map) == "prod" ? ZynMDManager::GetProductSynchCodeMap()
                                                     : ZynMDManager::GetPartSynchCodeMap();
        // An empty expectation becomes a string of length one holding NUL. That differs from an
        // empty string and from the absent marker, so a key stored with the NUL code is told from
        // a missing key.
        const std::string expected = c.code[0] ? c.code : std::string(1, '\0');
        EXPECT_EQ(At(map, c.key), expected) << "mode " << c.mode << " " << c.map << " " << c.key;
    }
}

TEST_F(MDManagerTest, ImportRepairMarksEveryPartEntryForErasing)
{
    InitMode(4);
    const Map part = ZynMDManager::GetPartSynchCodeMap();
    // Without this check the loop below would pass on an empty map and prove nothing.
    ASSERT_FALSE(part.empty());
    for (const auto& [key, code] : part)
        EXPECT_EQ(code, "9") << key;
    EXPECT_TRUE(ZynMDManager::GetDrawingSynchCodeMap().empty());
}

TEST_F(MDManagerTest, OptionGroupsAddOrReplaceBuiltInEntries)
{
    for (int mode : {1, 2, 3, 4})
    {
        ZynMDManager::ResetForTests();
        // The digit at the mode's position counts: 2229 gives 2 in modes 1 to 3 and 9 in mode 4.
        SetOption("RoxLumenMDSynchAttrsPart", "(PartNumber,2229)");
        SetOption("RoxLumenMDSynchAttrsPartMapping", "(PartNumber,PNR)(j0Extra,Extra)");
        SetOption("RoxLumenMDSynchAttrsPartDefVals", "(j0CertRel,+)");
        InitMode(mode);
        EXPECT_EQ(At(ZynMDManager::GetPartSynchCodeMap(), "Partnumber"), mode == 4 ? "9" : "2") << mode;
        EXPECT_EQ(At(ZynMDManager::GetPartNameMap(), "Partnumber"), "PNR");
        EXPECT_EQ(At(ZynMDManager::GetPartNameMap(), "J0extra"), "Extra");
        EXPECT_EQ(At(ZynMDManager::GetPartDefaultValueMap(), "J0certrel"), "+");
        // No option here names this attribute, so its built-in default must survive the merge.
        EXPECT_EQ(At(ZynMDManager::GetPartDefaultValueMap(), "J0cpnumfeatureds"), "0");
    }
}

TEST_F(MDManagerTest, MetaDataMasterFlagFollowsOption)
{
    for (const auto& [value, flag] : {std::pair{"V5FtrExt", 1}, std::pair{"V5Props", 0}})
    {
        ZynMDManager::ResetForTests();
        SetOption("RoxLumenMetaDataMaster", value);
        InitMode(2);
        EXPECT_EQ(ZynMDManager::GetMetaDataMaster(), flag) << value;
    }
}

TEST_F(MDManagerTest, TslModeAndSubModeAreFixedOnceSet)
{
    ZynMDManager::SetTslMode(1);
    // Setting the same mode again is accepted, and the empty text means nothing aborted; a
    // different value ends the run.
    EXPECT_EQ(AbortText([] { ZynMDManager::SetTslMode(1); }), "");
    EXPECT_NE(AbortText([] { ZynMDManager::SetTslMode(2); })
                  .find("Internal error in ZynMDManager::SetTslMode, mode gets overwritten"),
              std::string::npos);
    ZynMDManager::SetTslSubMode(1);
    EXPECT_NE(AbortText([] { ZynMDManager::SetTslSubMode(2); })
                  .find("Internal error in ZynMDManager::SetTslSubMode, submode gets overwritten"),
              std::string::npos);
}

TEST_F(MDManagerTest, FolderModesMayChangeWithADebugLine)
{
    ZynMDManager::SetTslFolderWriteMode(2);
    ZynMDManager::SetTslFolderWriteMode(1);
    EXPECT_EQ(ZynMDManager::GetTslFolderWriteMode(), 1);
    EXPECT_TRUE(Logged("mode gets overwritten to 1"));
    EXPECT_TRUE(Logged("old/new value = 2/1"));
    ZynMDManager::SetTslFolderReadMode(2);
    EXPECT_EQ(ZynMDManager::GetTslFolderReadMode(), 2);
}

TEST_F(MDManagerTest, TslModeNames)
{
    // Without an argument the current mode is named, which is still unset here. Value 6 still has
    // a name, while 7 and -1 fall outside the range and get the fallback text.
    EXPECT_EQ(ZynMDManager::GetTslModeName(), "UNKNOWN");
    EXPECT_EQ(ZynMDManager::GetTslModeName(3), "IMPORT_PATCH");
    EXPECT_EQ(ZynMDManager::GetTslModeName(6), "MAXIMUM");
    EXPECT_EQ(ZynMDManager::GetTslModeName(7), "<unknown>");
    EXPECT_EQ(ZynMDManager::GetTslModeName(-1), "<unknown>");
}
} // namespace
