// JT files of the stand-in format (ZYNNXJtFile), as the stand-ins of the B-rep stripper and the mirror
// maker read them. Input: the file.
// Promised: a file that reads writes a text that reads again to the same text; stripping leaves no
// geometry line and a file that still reads; mirroring leaves exactly one mirror line; a file that does
// not read says why. A matrix text that reads gives a normal form that reads to itself.
#include "FuzzSupport.h"
#include "ZYNNXJtFile.h"

namespace
{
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
    const std::string text = fuzz::Text(data, size);

    std::string matrix;
    if (ZYNNXJtFile::ParseMatrix(text, matrix))
    {
        std::string again;
        FUZZ_CHECK(ZYNNXJtFile::ParseMatrix(matrix, again) && again == matrix,
                   "matrix normal form; file " + fuzz::Show(text));
    }

    ZYNNXJtFile jt;
    const ZYNNXJtFile::Result result = jt.Parse(text);
    if (!result.ok)
    {
        FUZZ_CHECK(!result.message.empty(), "a refused file says why; file " + fuzz::Show(text));
        return 0;
    }
    const std::string written = jt.Format();
    ZYNNXJtFile reread;
    FUZZ_CHECK(reread.Parse(written).ok && reread.Format() == written,
               "written file reads back the same; file " + fuzz::Show(text));

    jt.Strip();
    FUZZ_CHECK(Count(jt, "geometry") == 0, "stripping leaves no geometry line; file " + fuzz::Show(text));
    ZYNNXJtFile stripped;
    FUZZ_CHECK(stripped.Parse(jt.Format()).ok, "stripped file reads; file " + fuzz::Show(text));

    jt.Mirror("1 0 0 0 0 1 0 0 0 0 -1 0 0 0 0 1");
    ZYNNXJtFile mirrored;
    FUZZ_CHECK(mirrored.Parse(jt.Format()).ok && Count(mirrored, "mirror") == 1,
               "mirrored file has one mirror line; file " + fuzz::Show(text));
    return 0;
}
