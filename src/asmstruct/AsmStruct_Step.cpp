// The master structure read from the current STEP model: the order of the passes, placements and links.
#include "AsmStruct.h"

void AsmStruct::ReadMasterStructureFromStep(const std::string&) {}
void AsmStruct::AddStepLinks(uint64_t, int) {}
void AsmStruct::ExpandStepNodeFromModel(AsmNode*) {}
