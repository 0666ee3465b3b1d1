#pragma once
#include "Group.h"
#include <memory>
#include <vector>

// A group whose members are plain instances.
class GeoGroup : public Group
{
public:
    explicit GeoGroup(SdaiInstance instance);
    void Convert() override {}
    int GetItemCount() override { return 0; }

    // The visible instances of the instance aggregate attribute become the members.
    void CollectMembers(const char* attributeName);
    const std::vector<SdaiInstance>* GetMembers() const { return mMembers.get(); }

    // Registers nothing.
    static void Register() {}

private:
    std::unique_ptr<std::vector<SdaiInstance>> mMembers;
};
