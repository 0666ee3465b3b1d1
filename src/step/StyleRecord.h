#pragma once
#include "ZynSpecExport.h"
#include <cstdint>

// The colours and kinds of the curve, surface and point styles of one styled item.
struct StyleRecord
{
    // Bits of kinds.
    static constexpr int kSurface = 1;
    static constexpr int kCurve = 2;
    static constexpr int kPoint = 4;

    int kinds = 0;
    std::int16_t curvePresent = 0;
    COLOR curveColour{};
    float curveWidth = 0.0f;
    std::int16_t surfacePresent = 0;
    // The fourth value holds the transparency; 1 when none is given.
    COLOR surfaceColour{};
    std::int16_t pointPresent = 0;
    COLOR pointColour{};
    // 0 other name, 1 asterisk, 2 circle, 3 dot, 4 plus, 5 square, 6 triangle, 7 x
    int marker = 0;
};
