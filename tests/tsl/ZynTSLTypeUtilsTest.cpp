/*
 * Checks how TSL type names are spelled, classified and looked up, by calling the static functions
 * of ZynTSLTypeUtils and comparing their answers and the log lines they leave. The spelling
 * switch, the registration checks, the serialize settings and the registered types outlive a
 * single call, so the order of calls inside a test matters: a switch is set, questions are asked,
 * and the switch is set back. Longer tests run tables of cases and compute the expected answer
 * from Tslify under the current switch instead of writing it out.
 */
#include "TslTestSupport.h"

using ZynTSLTypeUtilsTest = TslTest;

// The usual result is a capital first letter and small letters after it, so j2DPVRev gives
// J2dpvrev. The other rows keep their text: CAD stays while CADX becomes Cadx, the osb: name keeps
// its small first letter, and a leading byte outside ASCII is not touched.
TEST_F(ZynTSLTypeUtilsTest, TslifyGivesTheSpellingOfTheFile)
{
    const struct
    {
        std::string name;
        std::string spelling;
    } cases[] = {{"j0CatPrt", "J0catprt"}, {"ItemRev", "Itemrev"},
                 {"ITEMREV", "Itemrev"},   {"itemrev", "Itemrev"},
                 {"j2DPVRev", "J2dpvrev"}, {"Internal_entity_type_asmnode", "Internal_entity_type_asmnode"},
                 {"osb:ctn", "osb:ctn"},   {"CAD", "CAD"},
                 {"CADX", "Cadx"},         {"", ""},
                 {"\xC4rger", "\xC4rger"}};
    // The input name is streamed into the failure message, since the line number is the same for
    // all rows.
    for (const auto& c : cases)
        EXPECT_EQ(ZynTSLTypeUtils::Tslify(c.name), c.spelling) << c.name;
}

TEST_F(ZynTSLTypeUtilsTest, XIdIsWarnedAboutOnceAndKept)
{
    EXPECT_EQ(ZynTSLTypeUtils::Tslify("x-id"), "x-id");
    // The same name is asked a second time so that the count below can tell one warning per name
    // from one warning per call.
    EXPECT_EQ(ZynTSLTypeUtils::Tslify("x-id"), "x-id");
    EXPECT_EQ(CountInFile("Called Tslify for x-id"), 1);
}

// A name asked for while spelling is off must not be remembered as its own spelling. Otherwise the
// last call would still return fooBar instead of Foobar.
TEST_F(ZynTSLTypeUtilsTest, SpellingOffLeavesNamesAndCacheAlone)
{
    ZynTSLTypeUtils::SetTslification(0);
    EXPECT_EQ(ZynTSLTypeUtils::Tslify("fooBar"), "fooBar");
    ZynTSLTypeUtils::SetTslification(1);
    EXPECT_EQ(ZynTSLTypeUtils::Tslify("fooBar"), "Foobar");
}

TEST_F(ZynTSLTypeUtilsTest, CategoryNames)
{
    // 14 is the highest category with a name and 15 the first without one, so these calls hold the
    // upper edge; 0 and -1 hold the lower edge. A number outside gives a fixed text and a warning
    // that carries the number.
    EXPECT_EQ(ZynTSLTypeUtils::GetCategoryName(14), "REL_OTHER");
    EXPECT_EQ(ZynTSLTypeUtils::GetCategoryName(0), "UNDEF");
    EXPECT_EQ(ZynTSLTypeUtils::GetCategoryName(15), "<unknown tsl entity category name>");
    EXPECT_EQ(ZynTSLTypeUtils::GetCategoryName(-1), "<unknown tsl entity category name>");
    EXPECT_TRUE(Logged("ZynTSLTypeUtils::GetCategoryName called with unknown value cat = -1"));
}

TEST_F(ZynTSLTypeUtilsTest, BuiltInRegistryWithoutMappingConfiguration)
{
    EXPECT_EQ(ZynTSLTypeUtils::GetVersionTypeForMaster("j0PrtMst"), "j0PrtVer");
    EXPECT_EQ(ZynTSLTypeUtils::GetMasterTypeForVersion("j0PrtVer"), "j0PrtMst");
    EXPECT_EQ(ZynTSLTypeUtils::IsRegisteredRelType("j2pPrdSt"), 1);
    EXPECT_EQ(ZynTSLTypeUtils::GetAssmStrcFromVersionMaster("j0PrtVer", "j0PrtMst"), "j2pPrdSt");
    EXPECT_EQ(ZynTSLTypeUtils::IsAssemblyRelType("j2pPrdSt"), 1);
    // A relation that is no assembly relation and a name that is not registered both answer 0;
    // only the log line tells them apart.
    EXPECT_EQ(ZynTSLTypeUtils::IsAssemblyRelType("ItemRev"), 0);
    EXPECT_EQ(ZynTSLTypeUtils::IsAssemblyRelType("j2CCPLnk"), 0);
    EXPECT_EQ(ZynTSLTypeUtils::IsAssemblyRelType("noSuchRel"), 0);
    EXPECT_TRUE(Logged("noSuchRel is not a registered tsl rel type"));
    // Any letter case passes here, because ItemRev, ITEMREV and Itemrev share the spelling
    // Itemrev.
    EXPECT_EQ(ZynTSLTypeUtils::IsItemRevRelType("Itemrev"), 1);
    EXPECT_EQ(ZynTSLTypeUtils::IsItemRevRelType("ITEMREV"), 1);
    EXPECT_EQ(ZynTSLTypeUtils::IsFolderRelType(ZynTSLTypeUtils::Tslify("j2Attach")), 0);
    // Entity types are looked up by their TSL spelling without respelling the argument, so
    // J0catprt is found and j0CatPrt is not. GetTypeForTslType leads back from the TSL spelling to
    // the type name.
    EXPECT_EQ(ZynTSLTypeUtils::IsRegisteredEntityType("J0catprt"), 1);
    EXPECT_EQ(ZynTSLTypeUtils::IsRegisteredEntityType("j0CatPrt"), 0);
    EXPECT_EQ(ZynTSLTypeUtils::GetTypeForTslType("J0catprt"), "j0CatPrt");
    EXPECT_EQ(ZynTSLTypeUtils::IsRegisteredEntityType("J0standardsmatrix"), 1);
}

TEST_F(ZynTSLTypeUtilsTest, SpecialSerializeSettingsAcceptEveryType)
{
    // With the setting on, node and KEM questions accept an unregistered name and
    // GetRegisteredNodeType hands it back with its letter case kept, while the folder question
    // still refuses it.
    ZynTSLTypeUtils::SetSpecialAsmSerializeSettings(1);
    EXPECT_EQ(ZynTSLTypeUtils::IsRegisteredNodeType("whatever"), 1);
    EXPECT_EQ(ZynTSLTypeUtils::IsKEMRelType("whatever"), 1);
    EXPECT_EQ(ZynTSLTypeUtils::IsFolderRelType("whatever"), 0);
    EXPECT_EQ(ZynTSLTypeUtils::GetRegisteredNodeType("whatEver", 0), "whatEver");
    // The setting is static, so it is switched off again; the node question must then refuse the
    // same name it has just accepted.
    ZynTSLTypeUtils::SetSpecialAsmSerializeSettings(0);
    EXPECT_EQ(ZynTSLTypeUtils::IsRegisteredNodeType("whatever"), 0);
}

TEST_F(ZynTSLTypeUtilsTest, NodeTypeForExtension)
{
    const struct
    {
        std::string extension;
        // Chooses among the types one extension can stand for: prt gives j0NXAsm for 21, j0NXPrt
        // for 22 and j0JTAsm for 25.
        int kind;
        std::string type;
    } cases[] = {
        {"CATPart", 1, "j0CatPrt"}, {"CATPart", 29, "j0NXDt"}, {"catpart", 1, ""},     {"zip", 28, "j0NXKin"},
        {"zip", 22, "j0CatArc"},    {"xlsx", 1, "j0NXDt"},     {"prt", 21, "j0NXAsm"}, {"prt", 22, "j0NXPrt"},
        {"prt", 25, "j0JTAsm"},     {"prt", 26, ""},           {"tif", 1, "TIFF"},     {"xml", 1, "j0TBPar"}};
    // Two rows expect an empty type: catpart, because the letter case of an extension counts, and
    // prt with kind 26, a known extension with a kind it does not serve.
    for (const auto& c : cases)
        EXPECT_EQ(ZynTSLTypeUtils::GetNodeTypeForExt(c.extension, c.kind), c.type)
            << c.extension << "/" << c.kind;
    EXPECT_EQ(ZynTSLTypeUtils::GetTslNodeTypeForExt("prt", 22), "J0nxprt");
    EXPECT_TRUE(Logged("Called ZynTSLTypeUtils::GetNodeTypeForExt for unknown extension catpart"));
    EXPECT_TRUE(Logged("Unsupported asmnodetype"));
}

TEST_F(ZynTSLTypeUtilsTest, Release121Classes)
{
    // A type with a 121 style counterpart is replaced, and one that is already the counterpart, or
    // has none, comes back unchanged, so applying the call twice does no harm.
    EXPECT_EQ(ZynTSLTypeUtils::Get121StyleClass("j0NXAsm"), "j0CdiAss");
    EXPECT_EQ(ZynTSLTypeUtils::Get121StyleClass("j0CdiAss"), "j0CdiAss");
    EXPECT_EQ(ZynTSLTypeUtils::Get121StyleClass("j0Note"), "j0Note");
    EXPECT_EQ(ZynTSLTypeUtils::Get121StyleRelClass("j2Attach"), "j2PbiDti");
    EXPECT_EQ(ZynTSLTypeUtils::GetFileRelStyle("ItemRev"), 2);
    EXPECT_EQ(ZynTSLTypeUtils::GetFileRelStyle("j2PProDc"), 0);
    EXPECT_EQ(ZynTSLTypeUtils::GetFileRelStyle("j2PbiDti"), 1);
}

// The assembly answer of a TSL type is kept only for a registered type and only while the registry stays as
// it is: an unregistered type warns on every question, and a type registered later is answered anew.
TEST_F(ZynTSLTypeUtilsTest, AssemblyAnswerOfATslTypeFollowsTheRegistry)
{
    // The expected value is asked for through the type name, so the test demands that both routes
    // agree.
    const int product = ZynTSLTypeUtils::IsAssemblyRelType(ZynTSLTypeUtils::GetTypeForTslType("J2pprdst"));
    // The second round could be answered from what the first one kept. The registered type must
    // give the same answer, and the unregistered one must warn again, which makes two log lines.
    for (int question = 0; question < 2; ++question)
    {
        EXPECT_EQ(ZynTSLTypeUtils::IsAssemblyRelTslType("J2pprdst"), product);
        EXPECT_EQ(ZynTSLTypeUtils::IsAssemblyRelTslType("Nosuchrel"), 0);
    }
    EXPECT_EQ(CountInFile("Nosuchrel is not a registered tsl rel type"), 2);
    ZynTSLTypeUtils::RegisterRelType("j2MyRel");
    EXPECT_EQ(ZynTSLTypeUtils::IsAssemblyRelTslType("j2MyRel"), 0);
    // The question just before was answered 0 for j2MyRel. Registering it as an assembly structure
    // must displace that answer, so the next question gives 1.
    ZynTSLTypeUtils::RegisterAssmStrcType("j0MyVer_j0MyMst", "j2MyRel");
    EXPECT_EQ(ZynTSLTypeUtils::IsAssemblyRelTslType("j2MyRel"), 1);
}

// The relation type questions skip the spelling of a type that has the length of no name asked for; their
// answers stay those the spelled type gives, under either spelling setting, and asking about the id's name
// still warns once.
TEST_F(ZynTSLTypeUtilsTest, RelationTypeQuestionsAnswerAsTheSpelledType)
{
    // x-id has four characters and ItemRev seven, so length alone rules it out; the warning is
    // still due.
    EXPECT_EQ(ZynTSLTypeUtils::IsItemRevRelType("x-id"), 0);
    EXPECT_EQ(CountInFile("Called Tslify for x-id"), 1);
    // Names of eight characters such as ItemRevs and osb:ItmT match the length of ItmToVis or
    // j2DPVRev, so they get past a length test and must be refused by their spelling.
    const std::vector<std::string> types = {
        "ItemRev",   "itemrev",  "ITEMREV",  "Itemrev",  "ItemRevs", "Item",     "j2DPVRev",
        "J2dpvrev",  "ItmToVis", "Itmtovis", "ITMTOVIS", "j2DINBmi", "J2dinprt", "j2DINPrt",
        "osb:ItemR", "CAD",      "",         "x-id",     "osb:ItmT", "iTMtOvIS", "J2DINBMI"};
    for (int spelling : {1, 0})
    {
        ZynTSLTypeUtils::SetTslification(spelling);
        for (const std::string& type : types)
        {
            // Spelled anew for each setting, because the same type has another spelling when the
            // switch is off.
            const std::string spelled = ZynTSLTypeUtils::Tslify(type);
            const auto is = [&](const char* name) { return ZynTSLTypeUtils::HasTslSpelling(spelled, name); };
            EXPECT_EQ(ZynTSLTypeUtils::IsItemRevRelType(type), is("ItemRev") || is("j2DPVRev") ? 1 : 0)
                << type << " " << spelling;
            EXPECT_EQ(ZynTSLTypeUtils::IsItmToVisRelType(type), is("ItmToVis") ? 1 : 0)
                << type << " " << spelling;
            EXPECT_EQ(ZynTSLTypeUtils::IsKEMRelType(type), is("j2DINBmi") || is("j2DINPrt") ? 1 : 0)
                << type << " " << spelling;
        }
    }
    // The loops asked about x-id under both settings, yet the count must still be 1.
    ZynTSLTypeUtils::SetTslification(1);
    EXPECT_EQ(CountInFile("Called Tslify for x-id"), 1);
}

// A master type's version, with the checks on and off: a registered type gives its version; an unknown one
// gives the unknown text with a warning, and with the checks off counts as registered all the same. The
// built-in type is registered only while no other is.
TEST_F(ZynTSLTypeUtilsTest, AMastersVersionIsFoundWhereverItIsRegistered)
{
    const struct
    {
        int checks;
        // When true, myMst is registered before the questions, and the built-in j0PrtMst then
        // stops being known.
        bool registerOwn;
        std::string master;
        // With checks off this is 1 even where the version is the unknown text, so a 1 does not
        // promise that a version can be found.
        int registered;
        std::string version;
    } cases[] = {
        {1, false, "j0PrtMst", 1, "j0PrtVer"},
        {1, true, "j0PrtMst", 0, "<unknown master type>"},
        {1, true, "myMst", 1, "myVer"},
        {1, false, "myMst", 0, "<unknown master type>"},
        {1, true, "MYMST", 0, "<unknown master type>"},
        {0, false, "j0PrtMst", 1, "<unknown master type>"},
        {0, true, "myMst", 1, "myVer"},
        {0, true, "j0PrtMst", 1, "<unknown master type>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.checks) + " " + std::to_string(c.registerOwn) + " " + c.master);
        // Drops the registration and the log of the row before; otherwise myMst would still be
        // known in the fourth row, and an old warning could satisfy Logged. The checks are set
        // after the reset so that the reset cannot undo them.
        ZynTSLTypeUtils::ResetForTests();
        ClearLog();
        ZynTSLTypeUtils::SetRegistrationChecks(c.checks);
        if (c.registerOwn)
            ZynTSLTypeUtils::RegisterMasterType("myMst", "myVer");
        EXPECT_EQ(ZynTSLTypeUtils::IsRegisteredMasterType(c.master), c.registered);
        EXPECT_EQ(ZynTSLTypeUtils::GetVersionTypeForMaster(c.master), c.version);
        // The warning is expected exactly when the version is the unknown text, so a warning on a
        // successful lookup fails too.
        EXPECT_EQ(Logged(c.master + " is not a registered tsl master type"),
                  c.version == "<unknown master type>");
    }
    ZynTSLTypeUtils::ResetForTests();
}

// The matrix types under both spellings, beside names of their lengths and of other lengths that are not.
TEST_F(ZynTSLTypeUtilsTest, MatrixTypesAreKnownInTheRunsSpelling)
{
    // The near misses differ from a real name in the last letter, in the case of that letter, or
    // by one character more or less.
    const std::string names[] = {"j0StandardsMatrix",
                                 "J0standardsmatrix",
                                 "j0MaterialDetailMatrix",
                                 "J0materialdetailmatrix",
                                 "j0StandardsMatrik",
                                 "J0materialdetailmatriX",
                                 "j0StandardsMatri",
                                 "j0StandardsMatrixx",
                                 "",
                                 "J0prtver"};
    for (int spelling : {1, 0})
    {
        ZynTSLTypeUtils::SetTslification(spelling);
        for (const std::string& name : names)
        {
            // Only the spelling in force counts: with 1, J0standardsmatrix is a matrix type and
            // j0StandardsMatrix is not; with 0 it is the other way round.
            const bool expected = name == ZynTSLTypeUtils::Tslify("j0StandardsMatrix") ||
                                  name == ZynTSLTypeUtils::Tslify("j0MaterialDetailMatrix");
            EXPECT_EQ(ZynTSLTypeUtils::IsMatrixEntityType(name), expected) << spelling << " " << name;
            // Asking must not leave the spelling switch changed, since the following names depend
            // on it.
            EXPECT_EQ(ZynTSLTypeUtils::GetTslification(), spelling);
        }
    }
    ZynTSLTypeUtils::SetTslification(1);
    ZynTSLTypeUtils::ResetForTests();
    EXPECT_EQ(ZynTSLTypeUtils::GetTslification(), 1);
}
