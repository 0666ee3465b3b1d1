#pragma once
#include <string>

// One pattern with its match type; negate non-zero inverts the outcome.
class ZynMatchCondition
{
public:
    void Clear()
    {
        pattern.clear();
        matchType = 0;
        negate = 0;
    }

    std::string pattern;
    int matchType = 0;
    int negate = 0;
};
