#pragma once
#include <string>

// Integer ids for text keys (the container ids of the element writer). The export subsystem sits above
// the entities and registers its id map at start-up; until then a local map gives the same answers:
// the first call for a key takes the TSL file's highest entity id + 1, later calls repeat it.
class ZynTSLIdAccess
{
public:
    virtual std::string GetIntTSLID(const std::string& key) = 0;

    static void Register(ZynTSLIdAccess* access);
    static std::string Get(const std::string& key);
    // Forgets the local map; used only by tests.
    static void ResetForTests();

protected:
    ~ZynTSLIdAccess() = default;
};
