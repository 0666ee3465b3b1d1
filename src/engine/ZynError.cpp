/*
 * Fills the exception from a text alone, leaving severity and return-code key 0, or from all four
 * values.
 */
#include "ZynError.h"

// Null becomes an empty text, as std::string must not be built from null.
ZynError::ZynError(const char* message) : mMessage(message ? message : "") {}

ZynError::ZynError(const std::string& message) : mMessage(message) {}

ZynError::ZynError(int severity, const std::string& text, const std::string& format, int returnCodeKey)
    : mSeverity(severity), mMessage(text), mReturnCodeKey(returnCodeKey), mFormat(format)
{
}
