#include "AsmKinematicsAccess.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmNodePartDataAccess.h"
#include "AsmStructAccess.h"
#include "ZYNNXComponent.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartClassificator.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <set>

namespace
{
// Node types of the structure utilities asked here.
enum
{
    NT_NX_PRODUCT = 21,
    NT_NX_PART = 22,
    NT_NX_DRAWING = 23,
    NT_NX_JT = 24,
    NT_NX_JT_OTHER = 25,
    NT_NX_PART_OR_PRODUCT = 27,
    NT_NX_KIN_ARCHIVE = 28,
    NT_XLS = 29,
    NT_NOT_NX = 41
};
constexpr int kPartObjectClass = 2;

int NodeIsA(const AsmNode* node, int type)
{
    AsmStructAccess* structure = AsmStructAccess::Get();
    return structure ? structure->NodeIsA(node, type) : 0;
}
} // namespace

void AsmNode::SynchFrom(ZYNNXPart*, ZYNNXComponent*)
{
    gRoxLumen.Abort("Schouldn't be here...");
}

int AsmNode::GetNXOpenType()
{
    if (NodeIsA(this, NT_NX_PRODUCT))
        return 2;
    if (NodeIsA(this, NT_NX_PART))
        return 1;
    if (NodeIsA(this, NT_NX_DRAWING))
        return 4;
    if (NodeIsA(this, NT_NX_JT) || NodeIsA(this, NT_NX_JT_OTHER))
        return 8;
    return 0;
}

ZYNNXPart* AsmNode::GetNXPart()
{
    if (mpNXPart)
        return mpNXPart;
    const std::string path = GetExternalFullPath();
    mpNXPart = ZYNNXObjectManager::GetInstance().GetC(path.c_str(), kPartObjectClass);
    // Whether a file can be opened is the NX part tools' question.
    if (!mpNXPart)
        mpNXPart = AsmNodePartDataAccess::Open(path, GetNXOpenType());
    return mpNXPart;
}

void AsmNode::SetNXPart(ZYNNXPart* part)
{
    if (!part)
        gRoxLumen.SevereWarning("Setting NULL NX part on AsmNode >" + ExternalName() + "<");
    mpNXPart = part;
}

void AsmNode::RelookupNXPart(int useNew)
{
    const std::string path = useNew ? GetExternalFullPathNew() : GetExternalFullPath();
    SetNXPart(ZYNNXObjectManager::GetInstance().GetC(path.c_str(), kPartObjectClass));
}

int AsmNode::GetNXPartType()
{
    if (mpNXPart)
        return mpNXPart->GetBestType();
    // Without a part the node type decides, as for opening the file.
    if (const int type = GetNXOpenType())
        return type;
    if (NodeIsA(this, NT_XLS))
        return 0;
    const std::string text = "Internal error in AsmNode::GetNXPartType() for node >" + ExternalName() + "<";
    // A document of a kind this system does not process (a CATIA product of an XPDM input) has no NX part
    // type: that is told once per kind, as information. Only an NX node without one is an internal error.
    if (NodeIsA(this, NT_NOT_NX))
    {
        static std::set<int> toldKinds;
        if (toldKinds.insert(GetClassId()).second)
            gRoxLumen.InfoMessage(text);
        return 0;
    }
    gRoxLumen.SevereWarning(text);
    return 0;
}

std::string AsmNode::GetNXPartTypeString()
{
    char buffer[256] = {0};
    ZYNNXPartClassificator::GetPartTypeAsStringC(GetNXPartType(), buffer);
    return buffer;
}

void AsmNode::SetKinematics(ZynNXKinematics* kinematics)
{
    if (NodeIsA(this, NT_NX_KIN_ARCHIVE) || NodeIsA(this, NT_NX_PART_OR_PRODUCT))
    {
        EditSide().kinematics = kinematics;
        return;
    }
    gRoxLumen.SevereWarning("Cannot assign the kinematic >" + AsmKinematicsAccess::Name(kinematics) +
                                "< to the node >" + ExternalName() + "<",
                            "because this is NOT an allowed NX kinematics root node");
}

void AsmNode::DumpSimDocs()
{
    ZynNXKinematics* kinematics = GetKinematics();
    if (!kinematics)
        return;
    for (const std::string& path : AsmKinematicsAccess::SimDocs(kinematics))
        DumpLine("simdoc       = " + path);
}

void AsmNodeNX::SynchFrom(ZYNNXPart* part, ZYNNXComponent* component)
{
    if (part)
    {
        SetNXPart(part);
        SetExternalNameRefd(part->GetRefdFileName());
    }
    SetMetaDataEncoding(ZynSystemTools::TestSwitchIsSetTo("Mantis6506") ? 1 : 2);
    if (part)
    {
        AsmNodePartDataAccess::Fill(part, this);
        return;
    }
    if (!component)
    {
        gRoxLumen.Abort("Internal error in AsmNodeNX::SynchFrom");
        return;
    }
    // A broken or unloaded instance: name the node after the file the component refers to.
    const std::string suffix = component->IsNXSuppressed() ? " (suppressed)" : "";
    char fileName[1024] = {0};
    component->GetBrokenLinkFileNameC(fileName);
    const std::string id = ZynFileTools::GetBaseName(fileName);
    SetProductIdentifier(id);
    SetProductRevision("(unknown revision for broken instance >" + id + "<)" + suffix);
    SetProductLabel("(unknown nomenclature for broken instance >" + id + "<)" + suffix);
    SetMarker("ASM-NODE-PARTNUM-CHOICE", "Filename (without extension)");
}
