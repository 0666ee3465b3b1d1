// Stand-in of the JT mirror maker: jtmirror "<16 matrix numbers>" <in.jt> <out.jt>.
// Writes a copy of the input that carries the mirror matrix.
#include "ZYNNXJtFile.h"
#include "ZYNNXStandInTool.h"
#include <string>

namespace
{
constexpr const char* kProgram = "jtmirror";
using Tool = ZYNNXStandInTool;
} // namespace

int main(int argc, char** argv)
{
    std::string matrix;
    // The program passes its options (none by default), the matrix as one argument, input and output.
    if (argc != 4 || !ZYNNXJtFile::ParseMatrix(argv[1], matrix))
        return Tool::Usage(std::string(kProgram) + " \"<16 numbers of the mirror matrix>\" <in.jt> <out.jt>");
    if (int code = Tool::Misbehave(kProgram); code >= 0)
        return code;

    return Tool::RewriteJt(kProgram, argv[2], argv[3], [&matrix](ZYNNXJtFile& jt) { jt.Mirror(matrix); });
}
