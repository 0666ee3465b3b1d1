/*
 * Keeps two reader functions handed in at run time and answers queries for a kinematics' name and
 * documents through them, with an empty result while the reader or the kinematics pointer is null.
 */
#include "AsmKinematicsAccess.h"

namespace
{
AsmKinematicsAccess::NameReader gReader = nullptr;
AsmKinematicsAccess::SimDocsReader gSimDocsReader = nullptr;
} // namespace

void AsmKinematicsAccess::Register(NameReader reader)
{
    gReader = reader;
}

std::string AsmKinematicsAccess::Name(ZynNXKinematics* kinematics)
{
    return gReader && kinematics ? gReader(kinematics) : "";
}

void AsmKinematicsAccess::RegisterSimDocs(SimDocsReader reader)
{
    gSimDocsReader = reader;
}

std::vector<std::string> AsmKinematicsAccess::SimDocs(ZynNXKinematics* kinematics)
{
    return gSimDocsReader && kinematics ? gSimDocsReader(kinematics) : std::vector<std::string>{};
}
