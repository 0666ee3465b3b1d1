/*
 * Provides the TSL input file that a child run works on. CreateTSLForSubassembly removes an old
 * file at the path, then either copies this run's input file or lets WriteAsmFile export the given
 * node through the TSL module of the export factory. While exporting, shared settings of the run,
 * the module and the TSL entities are switched, and a scoped object puts them back. Both ways end
 * with a check that the file exists, and abort when it does not.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynExportFactory.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"
#include "ZynSubAssManager.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"

namespace
{
const char* const kCreateModule = "ZynSubAssManager::CreateTSLForSubassembly";
const char* const kWriteModule = "ZynSubAssManager::WriteAsmFile";
constexpr int kModeDrawAssoc = 11;
constexpr int kSerializeSubProcInFile = 1;
constexpr int kSerializeFinalOutput = 2;
constexpr int kModeFileRename = 6;

void Debug(const char* module, const std::string& message, const std::string& detail = "")
{
    if (ZynSubAssManager::GetState().mDebug)
        gRoxLumen.DebugMessage(module, message, detail);
}

// Files of a child run's work directory are shown by their sub-directory, so that logs of two runs compare.
std::string ShownPath(const std::string& path)
{
    const std::string dir = ZynFileTools::GetDirectoryPath(path);
    // The whole directory path is searched, so a parent directory counts too:
    // /work/subassy_3/a.tsl is shown as <subdir>/a.tsl, while /work/in/a.tsl stays as it is.
    if (dir.find("subassy_") == std::string::npos && dir.find("tmp_") == std::string::npos)
        return path;
    return "<subdir>/" + ZynFileTools::GetFileName(path);
}

// The child works on the whole structure: the run's own input file serves it unchanged.
bool TakesWholeInput(int mode, AsmNode* node)
{
    // This combination overrides the mode: the child's file is then written anew even for modes
    // that could take the copy.
    if (ZynOptionList::Text("RoxLumenCPPostfixing") == "Yes" && ZynOptionList::Bool("RoxLumenTslExport"))
        return false;
    switch (mode)
    {
    case 2:
    case 3:
    case 4:
    {
        AsmStruct* main = AsmStruct::GetMainStruct();
        // A copy of the input carries all root nodes, so it fits just when the node is the single
        // root. A null node answers false and ends in the abort of WriteAsmFile.
        return node && main->GetNumRootNodes() == 1 &&
               main->GetRootNode(0)->GetAddressString() == node->GetAddressString();
    }
    case 9:
    case 10:
    case 12:
    case 13:
    case 14:
    case 15:
        // These modes do not look at the node, so it may be null for them.
        return true;
    default:
        return false;
    }
}

// Puts back what writing a child's input switched, also when the writing ends the run.
class SubProcExportSettings
{
public:
    SubProcExportSettings(ZynSpecExport& module, int mode) : mModule(module)
    {
        // The old values must be read before anything is switched. The write mode is saved here
        // although WriteAsmFile changes it later.
        mWriteMode = module.GetWriteAsmFile();
        mEncoding = gRoxLumen.GetTSLOutEncoding();
        // Mode 6 gives kind 2, other modes give kind 1.
        const int kind = mode == kModeFileRename ? kSerializeFinalOutput : kSerializeSubProcInFile;
        gRoxLumen.SetTslExportForSubProc(kind);
        ZynTSLEntity::SetSerializationMode(kind);
    }
    ~SubProcExportSettings()
    {
        // These two go back to 0, not to an earlier value, so objects of this class must not be
        // nested.
        gRoxLumen.SetTslExportForSubProc(0);
        ZynTSLEntity::SetSerializationMode(0);
        mModule.SetWriteAsmFile(mWriteMode);
        gRoxLumen.SetTSLOutEncoding(mEncoding);
    }
    // A copy would run the destructor a second time and reset the settings while the first object
    // still needs them.
    SubProcExportSettings(const SubProcExportSettings&) = delete;
    SubProcExportSettings& operator=(const SubProcExportSettings&) = delete;

private:
    ZynSpecExport& mModule;
    int mWriteMode = 0;
    int mEncoding = 0;
};
} // namespace

int ZynSubAssManager::CreateTSLForSubassembly(int mode, AsmNode* node, const std::string& path)
{
    UpdateDebug();
    Debug(kCreateModule, "Entering");
    if (mode == kModeDrawAssoc)
    {
        Debug(kCreateModule, "For draw assoc analysis, we do not need a tsl file, returning");
        return 0;
    }
    // An old file has to go first, or the existence check after the copy would accept it as the
    // new one.
    if (ZynFileTools::Exists(path))
    {
        gRoxLumen.Message(">" + path + "< already exists, now delete it");
        ZynFileTools::RemoveFile(path);
    }
    if (TakesWholeInput(mode, node))
    {
        const std::string input = ZynOptionList::Text("InFile");
        ZynFileTools::ZynCopyFile(input, path);
        if (!ZynFileTools::Exists(path))
            gRoxLumen.Abort("Could not copy subproc tsl file >" + path + "< from >" + input + "<");
    }
    else
        WriteAsmFile(node, path, mode, 1);
    Debug(kCreateModule, "Exiting");
    return 0;
}

int ZynSubAssManager::WriteAsmFile(AsmNode* node, const std::string& path, int mode, int writeMode)
{
    UpdateDebug();
    Debug(kWriteModule, "Entering");
    if (!node)
    {
        gRoxLumen.Abort("Internal error XI in " + std::string(kWriteModule));
        return 0;
    }
    // Mode 1 expects the output at the path itself, mode 2 at the same path with a prefixed file
    // name.
    if (writeMode != 1 && writeMode != 2)
    {
        gRoxLumen.Abort(std::string(kWriteModule) + "is NYI for this write mode");
        return 0;
    }
    std::string target = writeMode == 2 ? ZynFileTools::PrefixFileName(path, "roxlumen_internal_asm.") : path;
    Debug(kWriteModule, "Creating (sub)assembly TSL file for >" + node->GetExternalName() + "< : ", target);
    if (ZynFileTools::Exists(target))
    {
        Debug(kWriteModule, "Deleting existing file " + target);
        ZynFileTools::RemoveFile(target);
    }
    ZynSpecExport* module = ZynExportFactory::GetInstance().GetExport("TSL");
    if (!module)
    {
        gRoxLumen.Abort("Cannot create TSL export via factory");
        return 0;
    }
    {
        // The enclosing block ends the life of this object before the final existence check, so an
        // abort there finds the settings already restored.
        SubProcExportSettings settings(*module, mode);
        module->SetWriteAsmFile(writeMode);
        if (ZynSystemTools::TestSwitchIsSetTo("WriteOnlyAsmFile"))
            module->SetWriteAsmFile(2);
        // Evaluated last, so this switch wins when both are set. The target returns to the plain
        // path because mode 1 writes no prefixed file.
        if (ZynSystemTools::TestSwitchIsSetTo("WriteOnlyClassicFile"))
        {
            module->SetWriteAsmFile(1);
            target = path;
        }
        // The module receives the plain path in both write modes; target is just the name under
        // which the result is expected.
        module->OutOpen(nullptr, path);
        module->SaveOutput(node);
        gRoxLumen.InfoMessage("Created (sub)assembly TSL file for >" + node->GetExternalName() + "< : ",
                              "[OMIT-IN-DIFF] " + ShownPath(target));
        if (GetState().mDebug)
        {
            const std::string dir = ZynFileTools::GetDirectoryPath(target);
            ZynFolderTools::DumpDirectory(dir, "tsl$", 0, 1);
            const std::string nodeDir = node->GetExternalPath();
            // The added delimiter makes GetDirectoryPath keep the last directory: /w/sub/ gives
            // /w/sub, where /w/sub would give /w. The same directory is thus not dumped twice.
            if (ZynFileTools::GetDirectoryPath(nodeDir + ZynSystemTools::PathDelimStr()) != dir)
                ZynFolderTools::DumpDirectory(nodeDir, "tsl$", 0, 1);
        }
    }
    if (!ZynFileTools::Exists(target))
        gRoxLumen.Abort("Did not write subproc tsl file >" + target + "<");
    Debug(kWriteModule, "Exiting");
    return 0;
}
