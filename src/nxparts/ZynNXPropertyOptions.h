#pragma once
#include <string>

// How one NX attribute is written.
struct ZynNXPropertyOptions
{
    int lock = 0;
    int onOccurrence = 0;
    std::string category;
};
