#include "ZYNNXStandInTool.h"
#include "ZYNNXJtFile.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXTextTools.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

ZYNNXStandInTool::Mode ZYNNXStandInTool::ModeOf(const std::string& program)
{
    std::string name = "ZYNNX_STANDIN_" + ZYNNXTextTools::ToUpper(program);
    const char* value = std::getenv(name.c_str());
    const std::string mode = value ? value : "";
    // Values are compared exactly, in lower case; an unset variable or any other value means
    // NORMAL.
    if (mode == "fail")
        return FAIL;
    if (mode == "hang")
        return HANG;
    if (mode == "nooutput")
        return NO_OUTPUT;
    return NORMAL;
}

int ZYNNXStandInTool::Misbehave(const std::string& program)
{
    switch (ModeOf(program))
    {
    case FAIL:
        return Fail(program, "failing as asked by ZYNNX_STANDIN_" + ZYNNXTextTools::ToUpper(program));
    case HANG:
        // pause() returns once a signal handler has run, so the loop goes back to waiting.
        for (;;)
            ::pause();
    case NO_OUTPUT:
        return EXIT_OK;
    default:
        // Callers must test for -1 and not for zero, because NO_OUTPUT ends the program with 0.
        return -1;
    }
}

int ZYNNXStandInTool::Usage(const std::string& usage)
{
    std::fprintf(stderr, "usage: %s\n", usage.c_str());
    return EXIT_USAGE;
}

int ZYNNXStandInTool::Fail(const std::string& program, const std::string& message, int code)
{
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
    return code;
}

bool ZYNNXStandInTool::ReadFile(const std::string& path, std::string& text, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open >" + path + "<: " + std::strerror(errno);
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
    {
        error = "cannot read >" + path + "<";
        return false;
    }
    return true;
}

bool ZYNNXStandInTool::WriteFile(const std::string& path, const std::string& text, std::string& error)
{
    return ZYNNXPartFile::Write(path, text, error);
}

int ZYNNXStandInTool::RewriteJt(const std::string& program, const std::string& in, const std::string& out,
                                const std::function<void(ZYNNXJtFile&)>& change)
{
    std::string text, error;
    // The input is read completely before anything is written, so in and out may name the same
    // file.
    if (!ReadFile(in, text, error))
        return Fail(program, error);
    ZYNNXJtFile jt;
    if (ZYNNXJtFile::Result result = jt.Parse(text); !result.ok)
        return Fail(program, ">" + in + "< line " + std::to_string(result.line) + ": " + result.message);
    // Reached only after a successful parse, so a file that cannot be read or parsed leaves out
    // untouched. The callback returns nothing, and the result is written even if it changed
    // nothing.
    change(jt);
    if (!WriteFile(out, jt.Format(), error))
        return Fail(program, error);
    return EXIT_OK;
}
