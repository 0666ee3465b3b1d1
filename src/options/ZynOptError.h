/*
 * Lets option setup failures be caught as ZynOptError or as ZynError.
 */
#pragma once
#include "ZynError.h"

// Fatal option error.
class ZynOptError : public ZynError
{
public:
    explicit ZynOptError(const char* message) : ZynError(message) {}
    explicit ZynOptError(const std::string& message) : ZynError(message) {}
};
