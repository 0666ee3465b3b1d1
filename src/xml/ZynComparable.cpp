/*
 * Gives the pure virtual Anchor an empty body that derived classes may call.
 */
#include "ZynComparable.h"

void ZynComparable::Anchor() {}
