#pragma once
// Queries of the STEP product and document data shared by the units that read the master structure from
// the current STEP model. Instances are the STEP layer's 64-bit handles; 0 is the null instance.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class AsmNode;
class AsmStepAccess;
class AsmStruct;

namespace asmstep
{
// The nodes made so far while a structure reads its STEP model, by the handles they carry (the first node
// in list order per handle), so that finding a node for an instance does not walk the node list.
struct NodeIndex
{
    AsmStruct* owner = nullptr;
    std::unordered_map<uint64_t, AsmNode*> byInstance;
};
// The index of the read in progress, or null.
NodeIndex*& CurrentNodeIndex();

// The registered STEP layer; a clear error when none is.
AsmStepAccess& Step();
bool IsValid(uint64_t instance);
// Letters without case, a blank equal to an underscore.
bool CaseFreeEquals(const std::string& a, const std::string& b);

// The product definition a representation defines (through its first shape_definition_representation),
// or 0; and those of every such representation in order.
uint64_t ProdDefOfRep(uint64_t representation);
std::vector<uint64_t> ProdDefsOfRep(uint64_t representation);

std::string AiaValue(uint64_t instance, const std::string& roleName, const std::string& roleDescription);
std::vector<std::string> Aias(uint64_t instance, const std::vector<std::string>& roleNames);
std::string ZgsNumber(uint64_t formation);
bool FileId(uint64_t document, std::string& id);
bool IsReferenceDocument(uint64_t productDefinition);
bool IsCatalogDocument(uint64_t document);
bool IsComponentProduct(uint64_t product, bool& positionVariant);
uint64_t PdwadOfRep(uint64_t representation, uint64_t& document);
bool ExternalFileId(uint64_t productDefinition, std::string& id);
bool ExternalFileIdOfRep(uint64_t representation, std::string& id, std::string& documentId);
} // namespace asmstep
