#include "AsmLink.h"
#include "AsmNode.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLImport.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace
{
constexpr const char* kLink = "ZynTSLImport::CreateLinkForRelEntity";

// The thirteen placement cells: rotation rows, translation, scale, with the identity as default.
struct Cell
{
    const char* name;
    double fallback;
};
constexpr Cell kCells[13] = {{"Tmatrix11", 1}, {"Tmatrix12", 0}, {"Tmatrix13", 0}, {"Tmatrix21", 0},
                             {"Tmatrix22", 1}, {"Tmatrix23", 0}, {"Tmatrix31", 0}, {"Tmatrix32", 0},
                             {"Tmatrix33", 1}, {"Tmatrix41", 0}, {"Tmatrix42", 0}, {"Tmatrix43", 0},
                             {"Tmatrix44", 1}};

// The whole text as a number, whatever the process locale; false for anything else.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A plain decimal of at most fifteen digits less the zeros that end its fraction ("-12.5", "300",
// "1.0000000000000000" as the exporter writes cells): its digits and the power of ten are exact doubles, so
// their quotient is the nearest double to the text, as the full parse gives it. False for any other text.
bool ParsePlainDecimal(const char* begin, const char* end, double& value)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = begin < end && *begin == '-';
    const char* at = negative ? begin + 1 : begin;
    const char* point = std::find(at, end, '.');
    if (point != end)
    {
        if (point == at || point + 1 == end)
            return false;
        // The zeros that end a cell's sixteen-digit fraction are passed over eight at a time.
        static constexpr char kZeros[] = "00000000";
        while (end - point > 8 && std::memcmp(end - 8, kZeros, 8) == 0)
            end -= 8;
        while (end[-1] == '0')
            --end;
        if (end == point + 1)
            end = point;
    }
    std::uint64_t digits = 0;
    int count = 0;
    for (; at < end; ++at)
    {
        if (at == point)
            continue;
        const unsigned digit = static_cast<unsigned char>(*at) - '0';
        if (digit > 9 || ++count > 15)
            return false;
        digits = digits * 10 + digit;
    }
    if (count == 0)
        return false;
    const double magnitude = static_cast<double>(digits) / kPowers[point < end ? end - point - 1 : 0];
    value = negative ? -magnitude : magnitude;
    return true;
}

bool ParseNumber(std::string_view text, double& value)
{
    // Cells are written without blanks: they are looked for only when the ends have them.
    const bool bare = !text.empty() && !IsBlank(text.front()) && !IsBlank(text.back());
    size_t first = bare ? 0 : text.find_first_not_of(" \t\r\n");
    size_t last = bare ? text.size() - 1 : text.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return false;
    if (text[first] == '+')
        ++first;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    if (begin >= end)
        return false;
    if (ParsePlainDecimal(begin, end, value))
        return true;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// The cell's value from its text, or the cell's default for an empty text and, with a message, for a text
// that is no number.
double CellValue(ZynTSLEntity* relation, const Cell& cell, std::string_view text)
{
    if (text.empty())
        return cell.fallback;
    double value = 0;
    if (ParseNumber(text, value))
        return value;
    gRoxLumen.Message("Placement cell >" + std::string(cell.name) + "< of relation entity >" +
                          relation->GetPrefixedId() + "< is not a number >" + std::string(text) + "<",
                      "the default " + std::to_string(static_cast<int>(cell.fallback)) + " is used");
    return cell.fallback;
}

// What a link takes from its relation: the thirteen cells, then the count and the find number.
constexpr std::size_t kRelCount = 13;
constexpr std::size_t kFindNumber = 14;

// The names of what a link takes, made once.
const std::array<std::string, 15>& LinkValueNames()
{
    static const auto names = []
    {
        std::array<std::string, 15> texts;
        for (std::size_t i = 0; i < 13; ++i)
            texts[i] = kCells[i].name;
        texts[kRelCount] = "J0relcount";
        texts[kFindNumber] = "Findnumber";
        return texts;
    }();
    return names;
}

void SetTransformation(AsmLink& link, const double (&values)[13])
{
    double rotation[3][3];
    double translation[3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            rotation[row][column] = values[row * 3 + column];
    for (int i = 0; i < 3; ++i)
        translation[i] = values[9 + i];
    link.SetTransformation(rotation, translation, &values[12]);
}

// The placement, the count and the find number, each read (as a trace shows it) only when the relation has
// it, in that order.
void SetLinkValues(AsmLink& link, ZynTSLEntity* relation)
{
    double values[13];
    if (ZynTSLEntity::TracesAttrAccess())
    {
        // The trace shows each cell read just before its value is taken.
        std::string text;
        for (int i = 0; i < 13; ++i)
            values[i] = relation->GetOptAttrValIfPresent(kCells[i].name, text)
                            ? CellValue(relation, kCells[i], text)
                            : kCells[i].fallback;
        SetTransformation(link, values);
        link.SetRelCountFromString(relation->GetOptAttrValIfPresent("J0relcount", text) ? text : "0");
        if (relation->GetOptAttrValIfPresent("Findnumber", text))
            link.SetProductDescription(text);
        return;
    }
    // All are found in one walk over the relation's attributes and read where they are.
    std::array<const ZynTSLAttrValue*, 15> texts;
    static const ZynTSLEntity::LastingNames names(LinkValueNames());
    relation->FindLastingAttrVals(names, texts);
    for (int i = 0; i < 13; ++i)
        values[i] = texts[i] ? CellValue(relation, kCells[i], *texts[i]) : kCells[i].fallback;
    SetTransformation(link, values);
    link.SetRelCountFromString(texts[kRelCount] ? std::string(texts[kRelCount]->View()) : std::string("0"));
    if (texts[kFindNumber])
        link.SetProductDescription(std::string(texts[kFindNumber]->View()));
}
} // namespace

AsmLink* ZynTSLImport::CreateLinkForRelEntity(ZynTSLEntity* entity,
                                              const std::vector<ZynTSLEntity*>& entities, LinkEnds* ends)
{
    if (!entity || !entity->IsRelEntity())
    {
        gRoxLumen.Abort("Internal error in " + std::string(kLink));
        return nullptr;
    }
    // Asked for every relation: the trace texts are made only when traced.
    if (Debug())
        DebugLine(kLink, "Entering for " + entity->GetAddressAsString());
    AsmNode* father = nullptr;
    AsmNode* child = nullptr;
    GetRelationNodes(entity, entities, father, child, ends);
    if (!father || !child)
    {
        if (entity->GetRightClass() != "j0Note")
            gRoxLumen.DebugMessage("", "Did not find father/child node for relation entity >" +
                                           entity->GetPrefixedId() +
                                           "< - Relation will be omitted (left = " + entity->GetLeftClass() +
                                           " / right = " + entity->GetRightClass() + ")");
        if (Debug())
            DebugLine(kLink, "Exiting for " + entity->GetAddressAsString());
        return nullptr;
    }
    auto* link = new AsmLink(father, child, 1);
    SetLinkValues(*link, entity);
    link->SetTslEntity(entity);
    link->CheckTransformation();
    if (Debug())
    {
        DebugLine(kLink, "Created an asm link for rel entity >" + entity->GetLeftId() + "< >>> >" +
                             entity->GetRightId() + "<");
        DebugLine(kLink, "Dumping the father:");
        father->DumpInfo();
        DebugLine(kLink, "Dumping the child:");
        child->DumpInfo();
        DebugLine(kLink, "Exiting for " + entity->GetAddressAsString());
    }
    return link;
}
