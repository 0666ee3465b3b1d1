#include "AsmKinematicsAccess.h"

namespace
{
AsmKinematicsAccess::NameReader gReader = nullptr;
} // namespace

void AsmKinematicsAccess::Register(NameReader reader)
{
    gReader = reader;
}

std::string AsmKinematicsAccess::Name(ZynNXKinematics* kinematics)
{
    return gReader && kinematics ? gReader(kinematics) : "";
}
