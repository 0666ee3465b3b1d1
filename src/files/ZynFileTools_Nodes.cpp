/*
 * Answers questions about assembly nodes and the root path through two installed callbacks, so
 * that this code needs no definition of AsmNode. SetNodeQuestions has to run first: without it
 * AddRootPath returns the name unchanged and IsXLSNode calls Abort.
 */
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"

namespace
{
// Both pointers are shared by the whole program and stay null until SetNodeQuestions is called.
ZynFileTools::NodeFileQuestion sNodeFile = nullptr;
ZynFileTools::RootPathQuestion sRootPath = nullptr;
} // namespace

void ZynFileTools::SetNodeQuestions(NodeFileQuestion nodeFile, RootPathQuestion rootPath)
{
    sNodeFile = nodeFile;
    sRootPath = rootPath;
}

std::string ZynFileTools::AddRootPath(const std::string& name)
{
    std::string rootPath;
    if (!sRootPath || !sRootPath(rootPath))
    {
        gRoxLumen.Message("No Asm Root in ZynFileTools::AddRootPath");
        return name;
    }
    return ZynSystemTools::GetUniquePath(rootPath) + ZynSystemTools::PathDelimStr() + name;
}

int ZynFileTools::IsXLSNode(const AsmNode* node)
{
    if (!node || !sNodeFile)
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynFileTools::IsXLSNode", __LINE__, __FILE__,
                                                       node ? "no assembly structure" : "NULL input"));
        return 0;
    }
    std::string fileEntityClass, externalName;
    // The class decides when the node has a file entity; otherwise the external name filled in by
    // the same call is judged by its suffix.
    if (sNodeFile(node, fileEntityClass, externalName))
        return fileEntityClass == "j0NXDt" ? 1 : 0;
    if (gRoxLumen.GetCustMode() == 1)
        gRoxLumen.Message(
            "ZynFileTools::IsXLSNode - node has no tsl file entity, fall back to file extension check");
    return IsXLSFile(externalName);
}
