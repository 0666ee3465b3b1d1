#pragma once
#include <string>

class ZynNXKinematics;

// What the node says of an NX kinematics set it is given: its name. The kinematics live above the assembly
// model and register the reader at start-up; unregistered, a set has no name to tell.
class AsmKinematicsAccess
{
public:
    using NameReader = std::string (*)(ZynNXKinematics* kinematics);

    // Null takes the registration back.
    static void Register(NameReader reader);
    static std::string Name(ZynNXKinematics* kinematics);
};
