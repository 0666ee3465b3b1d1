// Part files of the NX stand-in (ZYNNXPartFile). Input: the file.
// Promised: a file that reads gives a document that reads again, and writing, reading and writing
// again gives the same text; a file that does not read says why with a status other than OK; the
// written file on disk reads back as what was written.
#include "FuzzSupport.h"
#include "ZYNNXPartFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string detail = "file " + fuzz::Show(std::string(text));

    ZYNNXPartData first;
    const ZYNNXPartFile::Result read = ZYNNXPartFile::Parse(text, first);
    if (read.status != ZYNNXPartFile::OK)
    {
        FUZZ_CHECK(!read.message.empty(), detail);
        return 0;
    }
    const std::string written = ZYNNXPartFile::Format(first);
    ZYNNXPartData second;
    const ZYNNXPartFile::Result again = ZYNNXPartFile::Parse(written, second);
    FUZZ_CHECK(again.status == ZYNNXPartFile::OK, detail + "\nwritten " + fuzz::Show(written) +
                                                      "\nsecond read: " + again.message + " at line " +
                                                      std::to_string(again.line));
    const std::string rewritten = ZYNNXPartFile::Format(second);
    FUZZ_CHECK(rewritten == written,
               detail + "\nwritten " + fuzz::Show(written) + "\nrewritten " + fuzz::Show(rewritten));

    // The same through a file on disk.
    const std::string path = fuzz::ScratchDir() + "/part.prt";
    std::filesystem::remove(path);
    std::string error;
    FUZZ_CHECK(ZYNNXPartFile::Write(path, written, error), detail + "\nwrite: " + error);
    ZYNNXPartData fromDisk;
    FUZZ_CHECK(ZYNNXPartFile::Read(path, fromDisk).status == ZYNNXPartFile::OK, detail);
    FUZZ_CHECK(ZYNNXPartFile::Format(fromDisk) == written, detail);
    return 0;
}
