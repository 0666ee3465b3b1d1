#include "ZynAppDsdzAccess.h"

void ZynAppDsdzAccess::RegisterAll()
{
}
