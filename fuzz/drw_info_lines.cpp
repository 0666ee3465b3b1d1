// The drawing lines of the sub-process info file (ZynDRWTools::MakeDrwAssocLine, ParseDrwAssocLine,
// MakeDrwInfoLine, ParseDrwInfoLine, GetDrawingAssocInfoFromFile, GetDrawingInfoFromFile). First input byte:
// even, the rest is an info file as a drawing-analysis child run left it, read back into a structure with
// one product; odd, the rest holds up to four fields separated by 0x1F.
// Promised: a line that parses is made again from its fields and parses back to the same fields; fields
// without '|', '%' or a trailing CR come back from the line made of them; nothing in a file ends the run.
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "FuzzSupport.h"
#include "ZynDRWTools.h"

namespace
{
const std::string kInfoFile = "drw_subproc_info.log";

using Fields = std::vector<std::string>;

std::string ShowFields(const Fields& fields)
{
    std::string shown;
    for (const std::string& field : fields)
        shown += fuzz::Show(field) + " ";
    return shown;
}

bool ParseAssoc(const std::string& line, Fields& f)
{
    f.assign(4, "");
    return ZynDRWTools::ParseDrwAssocLine(line, f[0], f[1], f[2], f[3]) == 0;
}

bool ParseInfo(const std::string& line, Fields& f)
{
    f.assign(2, "");
    return ZynDRWTools::ParseDrwInfoLine(line, f[0], f[1]) == 0;
}

bool Plain(const Fields& fields)
{
    for (const std::string& field : fields)
        if (field.find_first_of("|%") != std::string::npos || (!field.empty() && field.back() == '\r'))
            return false;
    return true;
}

void CheckRemade(const Fields& assoc)
{
    Fields back;
    FUZZ_CHECK(ParseAssoc(ZynDRWTools::MakeDrwAssocLine(assoc[0], assoc[1], assoc[2], assoc[3]), back),
               ShowFields(assoc));
    if (Plain(assoc))
        FUZZ_CHECK(back == assoc, ShowFields(assoc) + " came back as " + ShowFields(back));
    const Fields info(assoc.begin(), assoc.begin() + 2);
    FUZZ_CHECK(ParseInfo(ZynDRWTools::MakeDrwInfoLine(info[0], info[1]), back), ShowFields(info));
    if (Plain(info))
        FUZZ_CHECK(back == info, ShowFields(info) + " came back as " + ShowFields(back));
}
void ReadBack(const std::string& content)
{
    fuzz::WriteScratchFile(kInfoFile, content);
    fuzz::OptionList().GetOption("RoxLumenLogSubProcInfoFile")->SetValue(kInfoFile);
    // Orphan collectors belong to reverse runs, which this target does not start.
    fuzz::OptionList().GetOption("RoxLumenDrawingAssignments")->SetValue("ToLeastCommonMultiple");
    AsmStruct& main = *AsmStruct::GetMainStruct();
    main.Clear();
    main.AddNode(new AsmNodeNXProd("p.prt"));
    ZynDRWTools::GetDrawingAssocInfoFromFile(main);
    ZynDRWTools::GetDrawingInfoFromFile(main);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Scope scope;
    return fuzz::ParsedInfoLineInput<Fields>(data, size, ParseAssoc, CheckRemade, ReadBack,
                                             [](const std::string& rest)
                                             {
                                                 Fields f = fuzz::Split(rest, '\x1f', 4);
                                                 f.resize(4);
                                                 CheckRemade(f);
                                             });
}
