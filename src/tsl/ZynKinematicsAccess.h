#pragma once
#include <list>
#include <string>

class ZynNXKinematics;

// The member names of a kinematic file set ("folder\file"), which the kinematics subsystem knows; it
// registers its access at start-up.
class ZynKinematicsAccess
{
public:
    virtual std::list<std::string> GetContainedFiles(ZynNXKinematics* kinematics) = 0;

    static void Register(ZynKinematicsAccess* access);
    static ZynKinematicsAccess* Get();

protected:
    ~ZynKinematicsAccess() = default;
};
