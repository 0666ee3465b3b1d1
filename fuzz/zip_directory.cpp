// The central-directory reader of archives (ZynZipTools::ListEntryNames), which decides what Unzip
// may extract. First input byte: even, the rest is an archive as it is; odd, the rest describes an
// archive that the target builds: a flags byte (1 zip64 end records, 2 a comment, 4 bytes before
// the archive), then entries separated by "\n", each a kind byte (1 symbolic link, bits 1-3 the length
// of an extra field) and the entry name.
// Promised: an archive as it is never makes the reader read outside the file, and the names it lists
// come from the file; a well-formed archive lists exactly its entries and its symbolic links.
#include "FuzzSupport.h"
#include "ZynZipTools.h"

namespace
{
struct Entry
{
    std::string name;
    bool link = false;
    size_t extra = 0;
};

void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put64(std::string& out, uint64_t value)
{
    Put32(out, static_cast<uint32_t>(value));
    Put32(out, static_cast<uint32_t>(value >> 32));
}

std::string BuildArchive(const std::vector<Entry>& entries, unsigned flags)
{
    std::string archive = flags & 4 ? "junk" : "";
    const uint64_t directoryOffset = archive.size();
    for (const Entry& entry : entries)
    {
        Put32(archive, 0x02014b50u);
        Put16(archive, 3u << 8 | 30); // made on a Unix host
        Put16(archive, 20);
        for (int field = 0; field < 6; ++field) // flags, method, time, date
            Put16(archive, 0);
        Put32(archive, 0); // crc, sizes
        Put32(archive, 0);
        Put16(archive, static_cast<uint32_t>(entry.name.size()));
        Put16(archive, static_cast<uint32_t>(entry.extra));
        Put16(archive, 0); // comment
        Put16(archive, 0); // disk
        Put16(archive, 0); // internal attributes
        Put32(archive, (entry.link ? 0120777u : 0100644u) << 16);
        Put32(archive, 0); // local header
        archive += entry.name;
        archive += std::string(entry.extra, '\0');
    }
    const uint64_t directorySize = archive.size() - directoryOffset;
    const bool zip64 = flags & 1;
    if (zip64)
    {
        const uint64_t record = archive.size();
        Put32(archive, 0x06064b50u);
        Put64(archive, 44);
        Put16(archive, 45);
        Put16(archive, 45);
        Put32(archive, 0);
        Put32(archive, 0);
        Put64(archive, entries.size());
        Put64(archive, entries.size());
        Put64(archive, directorySize);
        Put64(archive, directoryOffset);
        Put32(archive, 0x07064b50u);
        Put32(archive, 0);
        Put64(archive, record);
        Put32(archive, 1);
    }
    const std::string comment = flags & 2 ? "an archive comment" : "";
    Put32(archive, 0x06054b50u);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, zip64 ? 0xFFFF : static_cast<uint32_t>(entries.size()));
    Put16(archive, zip64 ? 0xFFFF : static_cast<uint32_t>(entries.size()));
    Put32(archive, zip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(directorySize));
    Put32(archive, zip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(directoryOffset));
    Put16(archive, static_cast<uint32_t>(comment.size()));
    return archive + comment;
}

bool List(const std::string& archive, std::vector<std::string>& names, std::vector<bool>& links)
{
    return ZynZipTools::ListEntryNames(fuzz::WriteScratchFile("archive.zip", archive), names, links);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const fuzz::Scope scope;
    const std::string rest = fuzz::Text(data, size, 1);
    std::vector<std::string> names;
    std::vector<bool> links;
    if ((data[0] & 1) == 0)
    {
        if (List(rest, names, links))
        {
            FUZZ_CHECK(names.size() == links.size(), "archive " + fuzz::Show(rest));
            for (const std::string& name : names)
                FUZZ_CHECK(rest.find(name) != std::string::npos,
                           "archive " + fuzz::Show(rest) + " name " + fuzz::Show(name));
        }
        return 0;
    }

    if (rest.empty())
        return 0;
    const unsigned flags = static_cast<unsigned char>(rest[0]);
    std::vector<Entry> entries;
    if (rest.size() > 1)
        for (const std::string& part : fuzz::Split(rest.substr(1), '\n', 200))
        {
            if (part.empty())
                continue;
            const unsigned kind = static_cast<unsigned char>(part[0]);
            entries.push_back({part.substr(1, 0xFFFF), (kind & 1) != 0, (kind >> 1) & 7});
        }
    const std::string archive = BuildArchive(entries, flags);
    const std::string detail = "built archive " + fuzz::Show(archive);
    FUZZ_CHECK(List(archive, names, links), detail);
    FUZZ_CHECK(names.size() == entries.size(), detail);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        FUZZ_CHECK(names[i] == entries[i].name, detail + " entry " + std::to_string(i));
        FUZZ_CHECK(links[i] == entries[i].link, detail + " entry " + std::to_string(i));
    }
    return 0;
}
