#include "ZynJtToolRunner.h"
