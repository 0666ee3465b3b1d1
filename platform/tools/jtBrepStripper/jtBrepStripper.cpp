// Stand-in of the JT B-rep stripper: jtBrepStripper [-f] [-j] [-c <config>] -i <in.jt> -o <out.jt>.
// Writes a copy of the input without its geometry lines.
#include "ZYNNXJtFile.h"
#include "ZYNNXStandInTool.h"
#include <string>

namespace
{
constexpr const char* kProgram = "jtBrepStripper";
using Tool = ZYNNXStandInTool;

int Usage()
{
    return Tool::Usage(std::string(kProgram) + " [-f] [-j] [-c <config file>] -i <in.jt> -o <out.jt>");
}
} // namespace

int main(int argc, char** argv)
{
    std::string config, in, out;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        std::string* value = arg == "-c" ? &config : arg == "-i" ? &in : arg == "-o" ? &out : nullptr;
        if (value && i + 1 < argc && argv[i + 1][0] != '-' && value->empty())
            *value = argv[++i];
        else if (arg != "-f" && arg != "-j")
            return Usage();
    }
    if (in.empty() || out.empty())
        return Usage();
    if (int code = Tool::Misbehave(kProgram); code >= 0)
        return code;

    std::string text, error;
    if (!config.empty() && !Tool::ReadFile(config, text, error))
        return Tool::Fail(kProgram, "configuration: " + error);
    return Tool::RewriteJt(kProgram, in, out, [](ZYNNXJtFile& jt) { jt.Strip(); });
}
