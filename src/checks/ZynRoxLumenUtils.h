#pragma once
#include <map>
#include <string>
#include <vector>

class AsmNode;
class AsmStruct;
class ZYNNXObject;
class ZYNNXPart;
class ZynCATDocument;
class ZynCATProduct;
class ZynTSLEntity;

// The static check and repair operations of the run: diagnostics, environment dump, parked and missing
// product files, link-status checks, disallowed NX parts, the artificial root file, JT wrapping and the
// file checks of documents. No data and no instances; every operation logs under
// "ZynRoxLumenUtils::" + its name.
class ZynRoxLumenUtils
{
public:
    virtual ~ZynRoxLumenUtils();

    // The class's detailed log: test switch "ZynRoxLumenUtils" or "ZYNROXLDEBUG", decided at first use.
    static bool DebugIsOn();

    // --- diagnostics
    static void LogTextLines(const std::string& text);
    static void DumpStackTrace();
    // 0: all processes and the program's own ones; other: the program's own ones only.
    static void LogTasks(int ownOnly);
    // Switches the options a product label names; the label's first word, or "" when it names none.
    static std::string OptionHook(const std::string& text);
    static std::string GetNXSysLogLabel(const std::string& tag);
    static void DumpCompilerDefine(const std::string& name);
    static void DumpCompilerDefines();
    // Ends the run (code 231) when NX template parts were recorded in the structure.
    static void AbortIfStructHasTemplate();

    // --- environment dump, build-tree test and product info files
    static void DumpEnvironment(int skipRuntime, int nxSession, int forced);
    static void DumpEnvVar(const std::string& name, int forced);
    static void DumpSessionVar(const std::string& name, int forced);
    static int IsAtHome();
    static void WriteSimpleProductInfo(const std::vector<std::string>& names);
    static void WriteElecProductInfo(const std::map<std::string, std::string>& types);

    // --- parked files, part-number truncation and additional properties
    // Extends the entity vector of the TSL file by the relations of parked incoming files.
    static void AddParkedProductRelations(std::vector<ZynTSLEntity*>& entities);
    static std::map<std::string, std::string> GetAddtlProps(const std::string& fileName);
    static std::string RefreshPartNumber(const std::string& partNumber);

    // --- missing product files
    // Over the TSL entities: the files to be created (name without directory), made by one child run.
    static std::map<std::string, std::string>
    CreateMissingProductFiles(const std::vector<ZynTSLEntity*>& entities);
    // In the product-creation child run: every file named in the list file.
    static void CreateMissingProductFiles(const std::string& listFile);
    // Over a structure: the NX product files of NX product nodes whose file is missing.
    static void CreateMissingProductFiles(AsmStruct* structure);
    static std::vector<std::string> CreateMissingProductFilesNonVLM(AsmStruct* structure);
    // Flag 0 skips the artificial root's file.
    static void CreateMissingProductFile(const std::string& path, int flag);

    // --- link-status checks and unloadable files
    static void CheckAllLinkStatus(const std::string& label);
    static void CheckLinkStatus(ZYNNXPart* part, const std::string& label);
    static void ReportUnloadableFile(const std::string& path);

    // --- disallowed NX parts and template rules
    static void CheckAllForDisallowedNXPrts();
    static void CheckForDisallowedNXPrt(ZYNNXPart* part);
    // 1 when the part matches the rule set of the template definition file.
    static int CheckForDisallowedNXTplNew(ZYNNXObject* part, const std::string& ruleFile);
    // Makes the next template check read its rule file again; only for tests, the run reads it once.
    static void ForgetTemplateRulesForTests();
    static void TestCheckMultiPattern();
    static void TestComparatorBag();

    // --- artificial root file, artificial attributes, UUID repair run and JT wrapping
    static void CreateArtificialRootFile();
    static std::string GetArtificialAssemblyDescription(const std::string& partNumber);
    static void SetArtificialAttributes(ZynTSLEntity* entity, const std::string& partNumber,
                                        const std::string& fileName);
    static int RepairUUIDsInSubProc();
    static void WrapperizeAll();

    // --- file checks, document saving and temporary instance names
    static void UpdateAllMetaAndMasterData(int, int);
    static std::string GetDocumentFileName(ZynCATDocument* document);
    static void VerifyLowerCasing(const std::string& childPath, const std::string& referencingPath);
    // The path is replaced when the document is saved under its SendTo name.
    static void SaveDocument(std::string& path, ZynCATDocument* document);
    // Flag non-zero compares "Relativepath", 0 "J0originalfilename".
    static ZynTSLEntity* GetFileEntity(const std::string& fileName, int flag);
    static void CheckUUIDRepairFiles(AsmNode* node);
    static int HasS2Children(ZynCATDocument* document);
    static int HasS2Children(ZynCATProduct* product);
    static std::vector<std::string> GetChildNames(ZynCATDocument* document, int, int);
    static std::string GetLoadWarning(const std::string& path);
    static std::string GetTempInstName(const std::string& name, const void* object);
    static std::string StripTempInstName(const std::string& name, const void* object);
};
