/*
 * Wraps a text or an SDAI error code in an exception; a code becomes its text at construction, so
 * Report needs only the message.
 */
#include "ZynSdaiError.h"
#include "SdaiC.h"
#include "ZynMessageCatalogue.h"

ZynSdaiError::ZynSdaiError(const char* message) : ZynError(message) {}

ZynSdaiError::ZynSdaiError(const std::string& message) : ZynError(message) {}

ZynSdaiError::ZynSdaiError(int sdaiErrorCode) : ZynError(SdaiC::GetErrorText(sdaiErrorCode)) {}

void ZynSdaiError::Report() const
{
    ZynMessageCatalogue::Report(gMessageCatalogue, 2, GetMessage().c_str());
}
