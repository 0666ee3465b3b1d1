// Product and document data of the master structure read from STEP: external names, document products
// and connectors.
#include "AsmStruct.h"

void AsmStruct::SetStepExternalNames() {}
void AsmStruct::AddStepDocumentProducts() {}
void AsmStruct::AddStepConnector(uint64_t) {}
