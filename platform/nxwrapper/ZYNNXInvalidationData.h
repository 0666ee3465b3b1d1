#pragma once
#include <cstddef>

// One record of a part's classification and validation. The caller allocates the records and the cause
// buffers (131072 bytes each) and reads only cause, tag and flag.
struct ZYNNXInvalidationData
{
    void* reserved0;      // set to 0 by the caller
    const char* ruleName; // the library's: the violated rule
    char* cause;          // caller's buffer: the cause text
    int tag;              // the concerned object
    int classId;          // its class
    int severity;
    char reserved1[8];
    int flag; // 0: a rule violation; other: for dumps only
};

static_assert(sizeof(ZYNNXInvalidationData) == 48);
static_assert(offsetof(ZYNNXInvalidationData, cause) == 16);
static_assert(offsetof(ZYNNXInvalidationData, tag) == 24);
static_assert(offsetof(ZYNNXInvalidationData, flag) == 44);
