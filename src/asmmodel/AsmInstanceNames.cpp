/*
 * Builds an instance name from the child's identifier and the link's count, and reads the count
 * back out of such a name. The option's mode picks between a plain dotted form and the TSL forms,
 * which then depend on the child's IsLU value, the customer mode and the TSL version. Reading back
 * works only in customer mode 1: the part number is cut from the name, and what is left must be a
 * bare number suffix.
 */
#include "AsmInstanceNames.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <cctype>

namespace
{
std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    // An all-blank text must leave here, since substr throws when its start is npos.
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "%1s%24s%10s" of "", base and number, stripped of blanks at both ends.
std::string PaddedForm(const std::string& base, const std::string& number)
{
    std::string text =
        " " + ZynStringTools::FillUp(base, 24, true) + ZynStringTools::FillUp(number, 10, true);
    return TrimBlanks(text);
}
} // namespace

std::string AsmInstanceNames::AssembleInstanceName(std::string& result, int isProduct, const AsmNode* child,
                                                   const AsmLink* link, std::string& second, int target)
{
    const std::string mode = ZynOptionList::Text("RoxLumenAssembleInstanceName", "Tessal");
    // Cleared first, so a missing link or child, or an IsLU of 1, gives an empty name. The second
    // name keeps the caller's text then, and also in the four modes handled below.
    result.clear();
    if (!link || !child || child->GetIsLU() == 1)
        return result;
    std::string base;
    if (target == 1)
        base = child->GetExternalNameNoSuffix();
    else if (target == 2)
        base = child->GetOriginalSNR();
    else
        base = child->GetProductIdentifier();
    const std::string external = link->GetExtInstanceName();
    std::string count = link->GetRelCountString();
    const bool plmxmlLike = mode == "PLMXML" || mode == "XPDM";
    if (plmxmlLike && !external.empty())
        return result = external;
    if (plmxmlLike || mode == "Catia" || mode == "DontTouch")
    {
        if (link->GetRelCount() < 0)
        {
            gRoxLumen.Message("Uninitialized link count on instance to >" + child->GetExternalName() + "<");
            count = "1";
        }
        return result = base + "." + count;
    }
    const std::string number = ZynSystemTools::Itoa(link->GetRelCount());
    const bool newForms = gRoxLumen.GetTslVersion() >= 442;
    if (child->GetIsLU() == 4)
        return second = result = child->GetTslProductIdentifier() + "_" + number;
    if (gRoxLumen.GetCustMode() != 1)
        return second = result = ZynStringTools::Exportify(base) + "." + number;
    std::string primary, alternative;
    if (isProduct)
    {
        // Right-aligns a number of up to nine digits in ten columns: "12" gets eight blanks before
        // it.
        const std::string pad(number.size() < 10 ? 10 - number.size() : 9, ' ');
        const std::string padded = PaddedForm(base, number);
        const std::string fatherForm = base + std::string(11, ' ') +
                                       (link->GetFather() ? link->GetFather()->GetProductIdentifier() : "") +
                                       pad + number;
        primary = newForms ? padded : fatherForm;
        alternative = newForms ? fatherForm : padded;
    }
    else
    {
        const std::string underscore = base + "_" + number;
        const std::string dot = base + "." + number;
        // Base A100 with number 3 gives A100_3 as the primary name from TSL version 442 on and
        // A100.3 before; the other form goes to second.
        primary = newForms ? underscore : dot;
        alternative = newForms ? dot : underscore;
    }
    second = alternative;
    return result = primary;
}

void AsmInstanceNames::SetInstanceNumberFromName(AsmLink* link)
{
    if (!link)
        return;
    // Reset first, so that each early return below leaves -1 and no count from before survives.
    link->SetRelCount(-1);
    if (gRoxLumen.GetCustMode() != 1 || !link->GetChild())
        return;
    const std::string name = link->GetInstanceName();
    const std::string partNumber = link->GetChild()->GetProductIdentifier();
    if (!ZynStringTools::StartsWith(name, partNumber))
        return;
    int occurrences = 0;
    // The part number must occur exactly once: with part number 12, the name 12_12 counts two and
    // sets no number. An empty part number has to stop the loop, as the search would match at the
    // same place forever.
    for (size_t pos = name.find(partNumber); pos != std::string::npos && !partNumber.empty();
         pos = name.find(partNumber, pos + partNumber.size()))
        ++occurrences;
    if (occurrences != 1)
        return;
    const std::string rest = ZynStringTools::ReplaceSubString(name, partNumber, "");
    const std::string number = GetInstanceNumberFromSuffix(rest);
    if (number != "-1")
        link->SetRelCountFromString(number);
}

std::string AsmInstanceNames::GetInstanceNumberFromSuffix(const std::string& text)
{
    // Accepted: "_" digits, or blanks digits.
    size_t end = text.size();
    size_t pos = end;
    while (pos > 0 && std::isdigit(static_cast<unsigned char>(text[pos - 1])))
        --pos;
    // For "_12" pos stops at 1 and the result is "12"; "x_12" stops at 2 and is refused further
    // down, while "12" alone reaches 0 and is refused here.
    if (pos == end || pos == 0)
        return "-1";
    const std::string digits = text.substr(pos, end - pos);
    if (text[pos - 1] == '_')
        return pos == 1 ? digits : "-1";
    if (text[pos - 1] != ' ')
        return "-1";
    for (size_t i = 0; i < pos; ++i)
        if (text[i] != ' ')
            return "-1";
    return digits;
}
