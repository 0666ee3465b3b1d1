#pragma once
#include <string>
#include <vector>

class ZynNXKinematics;

// What the node says of an NX kinematics set it is given: its name and the full paths of its simulation
// documents. The kinematics live above the assembly model and register the readers at start-up;
// unregistered, a set has no name and no documents to tell.
class AsmKinematicsAccess
{
public:
    using NameReader = std::string (*)(ZynNXKinematics* kinematics);
    using SimDocsReader = std::vector<std::string> (*)(ZynNXKinematics* kinematics);

    // Null takes the registration back.
    static void Register(NameReader reader);
    static void RegisterSimDocs(SimDocsReader reader);
    static std::string Name(ZynNXKinematics* kinematics);
    static std::vector<std::string> SimDocs(ZynNXKinematics* kinematics);
};
