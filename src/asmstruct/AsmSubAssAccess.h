#pragma once
#include <string>

class AsmNode;

// What the structure passes ask of the sub-assembly manager, which sits above them and registers its access
// at start-up. Until it is registered the structure answers with its own slice of the manager (sub-process
// mode from the options, a component made physical by its product identifier, a product file copied from the
// template) and says so once in the log (DEBUG).
class AsmSubAssAccess
{
public:
    // The sub-process mode of the run (1 for the main process).
    virtual int GetSubProcMode() = 0;
    // Turns a component into a product with a file of its own; warns for a node that is no component.
    virtual void MakePhysical(AsmNode* node) = 0;
    // Provides a product file for the node from the product template and answers its full path.
    virtual std::string RetrieveDummyProduct(AsmNode* node) = 0;

    // Copies the product template to the path unless a file is there already (never in drop mode); true when
    // the file is there. The manager and the structure's own slice both provide dummy products this way.
    static bool ProvideDummyFile(const std::string& path);
    // The product template of option RoxLumenCPTemplate; a value starting with '.' is relative to the
    // program's folder.
    static std::string ProductTemplate();
    // Copies the product template to the path: the one copy of it every product file made from the template
    // comes from. A missing template ends the run.
    static bool CopyProductTemplate(const std::string& path, const char* module);

    static void Register(AsmSubAssAccess* access);
    static AsmSubAssAccess& Get();
    // Back to the structure's own slice; used only by tests.
    static void ResetForTests();

protected:
    ~AsmSubAssAccess() = default;
};
