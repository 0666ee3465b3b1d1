#pragma once
#include <list>
#include <ostream>
#include <string>

class AsmNode;
class AsmStruct;

// Design tables of NX parts: the documents a part takes expression values from are found, checked against
// the assembly's location and recorded on the nodes; child runs hand them on as info-file lines; after the
// build the references are internalized and rerouted to renamed documents.
class ZynNXDTTools
{
public:
    // --- recording the design tables of the structure
    static void AddDesignTablesToGlobalAsm(AsmStruct* structure, bool addOnlyDeps);
    static void AddDesignTablesToAsmStruct(AsmStruct* structure, AsmNode* node, bool addOnlyDeps,
                                           std::ostream* infoFile);
    static void AddDesignTablesToAsmNode(AsmStruct* structure, AsmNode* node, bool addOnlyDeps,
                                         std::ostream* infoFile);
    static void AddDesignTableToAsmNode(AsmStruct* structure, AsmNode* node, const std::string& docPath,
                                        const std::string& alias, int active, bool addOnlyDeps);
    static void GetDesignTables(AsmNode* node, std::list<std::string>& docPaths,
                                std::list<std::string>& aliases, std::list<int>& actives);

    // --- design-table lines of the sub-process info file
    static std::string MakeDTInfoLine(const std::string& nodePath, const std::string& docPath,
                                      const std::string& alias, int active);
    // 0 parsed, 1 a bad line.
    static int ParseDTInfoLine(const std::string& line, std::string& nodePath, std::string& docPath,
                               std::string& alias, int& active);
    static void GetDesignTablesFromFile(AsmStruct* structure, bool addOnlyDeps);

    // --- repair after the build
    static void ProcessDTRepair(AsmNode* node);
    // The new file name of a renamed document, "" when nothing was renamed.
    static std::string ProcessDTFileRename(const std::string& oldName);

    // The name of the environment variable through which NX resolves design-table references. Ends the
    // run with an option error for a name that is no plain upper-case variable or one that steers loading
    // or searching.
    static std::string GetDesignTableVariable();

    // Forgets the visited nodes and the debug flag; used only by tests.
    static void ResetForTests();

private:
    static bool SkipAttachment();
    // The walk and the node's own step once the options let the attachment go ahead.
    static void AttachBelow(AsmStruct* structure, AsmNode* node, bool addOnlyDeps, std::ostream* infoFile);
    static void AttachToNode(AsmStruct* structure, AsmNode* node, bool addOnlyDeps, std::ostream* infoFile);
    // The detailed log, decided once per process.
    static bool DebugOn();
    static void DebugLog(const std::string& module, const std::string& text, const std::string& detail = "");
};
