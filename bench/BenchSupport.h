#pragma once
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"

// Installs the program's option list once and sends every log line nowhere, so that a benchmark measures
// the work and not the messages about it.
inline void QuietEngine()
{
    static ZynOptionListImpl options;
    static const bool installed = []
    {
        ZynOptionList::Set(&options);
        gConsoleLog.SetStream(nullptr);
        gFileLog.SetStream(nullptr);
        gCompressedLog.SetStream(nullptr);
        return true;
    }();
    (void)installed;
}
