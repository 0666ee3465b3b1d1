// Nodes of the master structure read from STEP: one per product_definition or additional representation.
#include "AsmStruct.h"

AsmNode* AsmStruct::GetOrCreateStepNode(uint64_t)
{
    return nullptr;
}
void AsmStruct::ResetStepNodeCounter() {}
