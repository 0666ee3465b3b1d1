/*
 * Answers key look-ups through the registered access, or else from a process-wide map that takes
 * new numbers from the TSL file.
 */
#include "ZynTSLIdAccess.h"
#include "ZynTSLFile.h"
#include <unordered_map>

namespace
{
ZynTSLIdAccess* gIdAccess = nullptr;

std::unordered_map<std::string, std::string>& LocalIds()
{
    static std::unordered_map<std::string, std::string> ids;
    return ids;
}
} // namespace

void ZynTSLIdAccess::Register(ZynTSLIdAccess* access)
{
    gIdAccess = access;
}

std::string ZynTSLIdAccess::Get(const std::string& key)
{
    if (gIdAccess)
        return gIdAccess->GetIntTSLID(key);
    auto [it, added] = LocalIds().try_emplace(key);
    if (added)
    {
        ZynTSLFile* file = ZynTSLFile::GetInstance();
        const int id = file->GetHighestEntityId() + 1;
        // Storing the number back claims it: with a highest id of 41 this key gets 42 and the next
        // new key 43.
        file->SetHighestEntityId(id);
        it->second = std::to_string(id);
    }
    return it->second;
}

void ZynTSLIdAccess::ResetForTests()
{
    LocalIds().clear();
}
