// The reader of unzip's listing (ZynZipTools::ParseZipContents). First input byte: even, the rest is a
// listing as it is; odd, the rest holds entries separated by "\n", each a size byte and the entry name,
// which the target lays out as "unzip -l" does.
// Promised: every entry read has a size of digits and a name taken from the listing; in a listing laid
// out by unzip, every file entry whose name holds a dot or a slash is read with its name as it stands in
// the name column (blanks included) and its size.
#include "FuzzSupport.h"
#include "ZynZipTools.h"
#include <cstdio>

namespace
{
std::string Listing(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string listing = "Archive:  fuzz.zip\n"
                          "  Length      Date    Time    Name\n"
                          "---------  ---------- -----   ----\n";
    unsigned long total = 0;
    for (const auto& [name, size] : entries)
    {
        char column[16];
        std::snprintf(column, sizeof column, "%9s", size.c_str());
        listing += std::string(column) + "  2024-03-05 14:27   " + name + "\n";
        total += std::stoul(size);
    }
    char footer[64];
    std::snprintf(footer, sizeof footer, "%9lu                     %zu files\n", total, entries.size());
    return listing + "---------                     -------\n" + footer;
}

bool IsDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::map<std::string, std::string> Parse(const std::string& listing, int& result)
{
    std::map<std::string, std::string> entries;
    result = ZynZipTools::ParseZipContents(fuzz::WriteScratchFile("listing.txt", listing), &entries);
    return entries;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 8192)
        return 0;
    const fuzz::Scope scope;
    const std::string rest = fuzz::Text(data, size, 1);
    int result = 0;
    if ((data[0] & 1) == 0)
    {
        const std::map<std::string, std::string> entries = Parse(rest, result);
        for (const auto& [name, entrySize] : entries)
        {
            const std::string detail = "listing " + fuzz::Show(rest) + " entry " + fuzz::Show(name);
            FUZZ_CHECK(IsDigits(entrySize), detail);
            // A folder entry may stand for the folder of a file entry.
            const std::string named =
                !name.empty() && name.back() == '/' ? name.substr(0, name.size() - 1) : name;
            FUZZ_CHECK(rest.find(named) != std::string::npos, detail);
        }
        return 0;
    }

    std::vector<std::pair<std::string, std::string>> listed;
    for (const std::string& part : fuzz::Split(rest, '\n', 100))
    {
        // The last part keeps the rest of the input, line breaks included: unzip prints one line per entry.
        if (part.size() < 2 || part.find_first_of("\r\n\0", 0, 3) != std::string::npos)
            continue;
        listed.emplace_back(part.substr(1), std::to_string(static_cast<unsigned char>(part[0]) * 1009u));
    }
    const std::string listing = Listing(listed);
    const std::map<std::string, std::string> entries = Parse(listing, result);
    FUZZ_CHECK(result == 0, "listing " + fuzz::Show(listing));
    std::map<std::string, std::string> expected;
    for (const auto& [name, entrySize] : listed)
        if (name.find_first_of("./") != std::string::npos && name.back() != '/')
            expected[name] = entrySize;
    for (const auto& [name, entrySize] : expected)
    {
        const auto found = entries.find(name);
        FUZZ_CHECK(found != entries.end() && found->second == entrySize,
                   "listing " + fuzz::Show(listing) + " entry " + fuzz::Show(name) + " size " + entrySize);
    }
    return 0;
}
