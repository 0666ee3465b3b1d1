#include "ZynNXEditRefs.h"

ZynNXEditRefs::ZynNXEditRefs() = default;
