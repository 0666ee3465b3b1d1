#pragma once
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include <fstream>
#include <sstream>
#include <string>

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

// The whole file as the readers get it, bytes unchanged.
inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
