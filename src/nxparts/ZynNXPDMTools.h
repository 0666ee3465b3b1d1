#pragma once
#include "ZYNNXTypes.h"
#include "ZynNXPropertyOptions.h"
#include <list>
#include <map>
#include <ostream>
#include <set>
#include <string>

class AsmNode;
class AsmStruct;
class ZYNNXComponent;
class ZYNNXObject;
class ZYNNXPart;
class ZYNNXTransform;

// Static operations on NX part files and on the library's parts and components: load options, file
// identity, product data readers and writers, dependent parts, the artificial top node, failure
// tolerations, diagnostic dumps and the NX system log.
class ZynNXPDMTools
{
public:
    ZynNXPDMTools() = delete;

    // The artificial top node above several roots: part number and file-name stem.
    static constexpr const char* ARTIFICIAL_ROOT = "ARR00000000";

    // --- load options and part file identity
    static void SetLoadOptions(int tslMode, int tslSubMode);
    static void SetLoadFromInFileDirs();
    static void CheckMultipleDirectories(const std::list<std::string>& dirs);
    static std::string GetFullPath(ZYNNXPart* part);
    static std::string GetFileName(ZYNNXPart* part);
    static int CanBeOpened(const std::string& path, int mustExist);
    static int IsTypeOf(const std::string& path, ZYN_NXPART_TYPE type);

    // --- part attribute readers
    static std::string GetSaveFileName(ZYNNXPart* part);
    static std::string GetPartNumber(ZYNNXPart* part, int withAlternate, std::string& attributeChoice);
    static std::string GetPartNumber(ZYNNXPart* part, int withAlternate);
    static std::string GetNomenclature(ZYNNXPart* part, int withAlternate);
    static std::string GetRevision(ZYNNXPart* part, int withAlternate);
    static std::string GetCompPartNumber(ZYNNXComponent* component, int withAlternate);
    static std::string GetNomenclatureEn(ZYNNXPart* part);
    static std::string GetTorque(ZYNNXPart* part);
    static std::string GetMirrorSource(ZYNNXPart* part);
    static std::string GetUID(ZYNNXPart* part);
    static std::string GetBestTypeAsString(ZYNNXPart* part);
    static std::string GetInstanceName(ZYNNXComponent* component);
    static std::string GetEffPartNumber(ZYNNXComponent* component);
    static std::string GetBrokenLinkFileName(ZYNNXComponent* component);
    static std::string GetContext(ZYNNXComponent* component);
    // The same readers, converted from UTF-8 to Latin-1.
    static std::string GetPartNumberFromUTF8(ZYNNXPart* part, int withAlternate);
    static std::string GetNomenclatureFromUTF8(ZYNNXPart* part, int withAlternate);
    static std::string GetNomenclatureEnFromUTF8(ZYNNXPart* part);
    static std::string GetRevisionFromUTF8(ZYNNXPart* part, int withAlternate);
    static std::string GetTorqueFromUTF8(ZYNNXPart* part);
    static std::string GetMirrorSourceFromUTF8(ZYNNXPart* part);
    static std::string GetInstanceNameFromUTF8(ZYNNXComponent* component);
    static std::string GetEffPartNumberFromUTF8(ZYNNXComponent* component);
    // Aliases of the converted readers under their Latin-1 names.
    static std::string GetPartNumberLatin1(ZYNNXPart* part, int withAlternate);
    static std::string GetNomenclatureLatin1(ZYNNXPart* part, int withAlternate);
    static std::string GetRevisionLatin1(ZYNNXPart* part, int withAlternate);
    static std::string GetBestType(const std::string& fileName);
    static void GetPropertyOptions(ZynNXPropertyOptions& options, const std::string& name);

    // --- attribute pickup for empty part attributes
    static std::string GetAlternateAttribute(ZYNNXPart* part, const std::string& name,
                                             std::string& attributeChoice);
    static std::string PickupFromReferencingComponents(ZYNNXPart* part, const std::string& name);

    // --- one meta attribute and the attribute setters
    static int SetMetaAttribute(ZYNNXObject* object, const std::string& name, const std::string& value,
                                const std::string& category, int encoding);
    static int SetPartNumber(ZYNNXPart* part, const std::string& value, int encoding);
    static int SetNomenclature(ZYNNXPart* part, const std::string& value, int encoding);
    static int SetNomenclatureEn(ZYNNXPart* part, const std::string& value, int encoding);
    static int SetRevision(ZYNNXPart* part, const std::string& value, int encoding);
    static int SetTorque(ZYNNXPart* part, const std::string& value, int encoding);
    static int SetCompPartNumber(ZYNNXComponent* component, const std::string& value, int encoding);
    static int SetCompNomenclature(ZYNNXComponent* component, const std::string& value, int encoding);
    static int SetCompRevision(ZYNNXComponent* component, const std::string& value, int encoding);
    static int SetInstanceName(ZYNNXComponent* component, const std::string& value, int encoding);
    static int SetEffPartNumber(ZYNNXComponent* component, const std::string& value, int encoding);
    static int SetTransient(ZYNNXComponent* component, const std::string& value, int encoding);
    static int SetMirrorSource(ZYNNXPart* part, const std::string& value, int unused);
    static int SetCatalogAttributes(ZYNNXPart* part, AsmNode* node);
    static int SetMetaAttributes(ZYNNXPart* part, AsmNode* node);

    // --- dependent parts
    static std::list<std::string> GetDependentPrts(const std::string& path, int selector1, int fullPaths,
                                                   int selector3, int selector4, ZYN_NXPART_TYPE types,
                                                   ZYN_NXPART_REF_TYPE refType, int dump);
    static std::set<std::string> GetDependentPrtsSet(const std::string& path, int selector1, int fullPaths,
                                                     int selector3, int selector4, ZYN_NXPART_TYPE types,
                                                     ZYN_NXPART_REF_TYPE refType, int dump);
    static void CheckDependentPrts(AsmStruct* structure);
    static void CheckDependentPrts(const std::string& path, AsmStruct* structure);

    // --- roots and the artificial top node
    static std::string CheckForRoot(const std::list<std::string>& paths);
    static std::string CreateArtificialNXFather(const std::list<std::string>& paths,
                                                const std::string* partNumber);
    static void RerouteArtificialRoot();
    static int IsLoadedInSession(const std::string& name);
    static std::string GetJtPrtName(const std::string& name);
    static std::string GetJtNameOfJtPrt(const std::string& name);
    static int AddVEKType(ZYNNXPart* part, ZYN_NXPART_TYPE type);
    static std::string GetPartTypeName(ZYNNXPart* part);
    static int PrepareMirrorPart(const std::string& childPath, const ZYNNXTransform& placement,
                                 const std::string& referenceSet);

    // --- save and load failure toleration
    static void SetSaveFailureTolerations();
    static void SetSaveFailureToleration(ZYNNXPart* part);
    static int CheckLoadFailureToleration(const std::string& path);
    static int CheckLoadFailureToleration(ZYNNXPart* part);

    // --- product dump and diagnostics
    static void ProductDump(ZYNNXPart* part, int depth, const std::string& prefix);
    static void DumpMagicInfo(ZYNNXPart* part);
    static void DumpMagicInfoAll();
    static void DumpTagInfo(ZYNNXPart* part);
    static void DumpTagInfoAll();
    static int LogTraversedComponent(ZYNNXComponent* component, int level);

    // --- NX system log
    static std::string GetSysLogName();
    static void EmbedNXSysLog();
    static void ReportNXSysLogExceptions();
    static void ScanNXSysLog(const std::string& fileName);

    // --- instance logging: the instance file and the products' instance lists after the NX assembly is built
    static void LogInstancesRH(ZYNNXPart* part);
    static int DoLogInstances(int& logInstances, int& writeTsl);
    static void LogInstances(ZYNNXPart* part, const std::string& fileName, std::ostream* out,
                             std::set<const ZYNNXPart*>& visited);
    static int SkipInstance(ZYNNXComponent* component, int debug);

    // Forgets the type cache, the option caches, the system log name and the debug flag; used only by tests.
    static void ResetForTests();

private:
    // One part of the instance walk and the parts below it; the top call names the instance file.
    static void LogInstancesBelow(ZYNNXPart* part, const std::string& fileName, std::ostream* out,
                                  std::set<const ZYNNXPart*>& visited, int logInstances, int writeTsl,
                                  bool top);
    // The unit's detailed log: test switch "AllZynNXPDMTools" or "ZYNROXLDEBUG", decided once.
    static bool DebugOn();
    static void Debug(const std::string& module, const std::string& text);
    // 0 and an INFO line when the omit switch of the operation is set.
    static bool Omitted(const std::string& operation);
    static std::string ReadPartAttribute(ZYNNXPart* part, const std::string& name, const char* placeholder);
    static std::string GetWithAlternate(ZYNNXPart* part, int withAlternate, const std::string& name,
                                        int (ZYNNXPart::*reader)(char*), const char* placeholder,
                                        std::string& attributeChoice);
    static void ResetTypeCacheForTests();
    static void ResetPropertyOptionCachesForTests();
    static void ResetSysLogNameForTests();
};
