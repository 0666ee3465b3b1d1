// The instance info lines of the sub-process info file (ZynPDMTools). The input is one line as a child
// run may have written it, with or without CR.
// Promised: a line is accepted exactly when it begins with the tag and splits into at least 7 pieces at
// "|%|"; the fields read are those pieces (the tail is piece 7, else empty; a CR ending the line is not
// part of it); a refused line leaves the outputs unchanged; a line made from the read fields reads back
// the same fields.
#include "FuzzSupport.h"
#include "ZynPDMTools.h"

namespace
{
std::vector<std::string> Pieces(const std::string& line)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at; (at = line.find("|%|", start)) != std::string::npos; start = at + 3)
        pieces.push_back(line.substr(start, at - start));
    pieces.push_back(line.substr(start));
    return pieces;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const fuzz::Scope scope;
    const std::string line = fuzz::Text(data, size, 0);
    std::string fields[6] = {"u", "u", "u", "u", "u", "u"};
    const int result = ZynPDMTools::ParseInstancesInfoLine(line, fields[0], fields[1], fields[2], fields[3],
                                                           fields[4], fields[5]);
    const std::string detail = "line " + fuzz::Show(line);
    const bool tagged = line.rfind(ZynPDMTools::INSTANCES_TAG, 0) == 0;
    const std::string body = !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
    const std::vector<std::string> pieces = Pieces(body);
    if (!tagged || pieces.size() < 7)
    {
        FUZZ_CHECK(result == 1, detail);
        for (const std::string& field : fields)
            FUZZ_CHECK(field == "u", detail);
        return 0;
    }
    FUZZ_CHECK(result == 0, detail);
    for (int i = 0; i < 5; ++i)
        FUZZ_CHECK(fields[i] == pieces[i + 1], detail);
    FUZZ_CHECK(fields[5] == (pieces.size() >= 8 ? pieces[7] : std::string()), detail);

    const double placement[12] = {};
    const std::string again = ZynPDMTools::MakeInstancesInfoLine(fields[0], fields[1], fields[2], fields[3],
                                                                 fields[4], placement, fields[5]);
    // Fields that hold the separator split anew; only lines of plain fields must read back the same.
    bool plain = true;
    for (const std::string& field : fields)
        plain = plain && field.find("|%|") == std::string::npos && field.find('|') == std::string::npos &&
                field.find('%') == std::string::npos && field.find('\r') == std::string::npos;
    if (!plain)
        return 0;
    std::string back[6];
    FUZZ_CHECK(
        ZynPDMTools::ParseInstancesInfoLine(again, back[0], back[1], back[2], back[3], back[4], back[5]) == 0,
        detail);
    for (int i = 0; i < 6; ++i)
        FUZZ_CHECK(back[i] == fields[i], detail + " field " + std::to_string(i));
    return 0;
}
