// JT files of the stand-in format (ZYNNXJtFile), as the stand-ins of the B-rep stripper and the mirror
// maker read them. Input: the file.
// Promised: a file that reads writes a text that reads again to the same text; stripping leaves no
// geometry line and a file that still reads; mirroring leaves exactly one mirror line; a file that does
// not read says why. A matrix text that reads gives a normal form that reads to itself.
#include "ZYNNXJtFile.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
void Check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "property does not hold: %s\n", what);
    std::abort();
}

int Count(const ZYNNXJtFile& jt, const std::string& keyword)
{
    int n = 0;
    for (const std::string& line : jt.Lines())
        n += line == keyword || line.rfind(keyword + " ", 0) == 0;
    return n;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string matrix;
    if (ZYNNXJtFile::ParseMatrix(text, matrix))
    {
        std::string again;
        Check(ZYNNXJtFile::ParseMatrix(matrix, again) && again == matrix, "matrix normal form");
    }

    ZYNNXJtFile jt;
    const ZYNNXJtFile::Result result = jt.Parse(text);
    if (!result.ok)
    {
        Check(!result.message.empty(), "a refused file says why");
        return 0;
    }
    const std::string written = jt.Format();
    ZYNNXJtFile reread;
    Check(reread.Parse(written).ok && reread.Format() == written, "written file reads back the same");

    jt.Strip();
    Check(Count(jt, "geometry") == 0, "stripping leaves no geometry line");
    ZYNNXJtFile stripped;
    Check(stripped.Parse(jt.Format()).ok, "stripped file reads");

    jt.Mirror("1 0 0 0 0 1 0 0 0 0 -1 0 0 0 0 1");
    ZYNNXJtFile mirrored;
    Check(mirrored.Parse(jt.Format()).ok && Count(mirrored, "mirror") == 1, "mirrored file has one mirror line");
    return 0;
}
