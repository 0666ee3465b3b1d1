#pragma once

// One design-table reference of a part. The caller owns the array and both buffers.
struct zyn_dt_info
{
    char* docPath; // caller buffer of 512 bytes: the document path
    char* alias;   // caller buffer of 2048 bytes: the alias text
    int active;    // non-zero: the design table is active
};
