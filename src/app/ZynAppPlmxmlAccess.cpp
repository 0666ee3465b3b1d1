#include "ZynAppPlmxmlAccess.h"

void ZynAppPlmxmlAccess::RegisterAll()
{
}
