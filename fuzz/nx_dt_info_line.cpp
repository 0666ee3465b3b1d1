// The design-table lines of the sub-process info file (ZynNXDTTools::MakeDTInfoLine, ParseDTInfoLine,
// GetDesignTablesFromFile). First input byte: even, the rest is an info file as a child run left it, read
// as an FN run reads it; odd, the rest holds the node path, document path and alias separated by 0x1F,
// and the active flag in the last four bytes.
// Promised: a line that parses is made again from its fields and parses back to the same fields; fields
// without a '|' come back from the line made of them; nothing in a file ends the run.
#include "AsmStruct.h"
#include "FuzzSupport.h"
#include "ZynNXDTTools.h"
#include <cstring>

namespace
{
const std::string kInfoFile = "dt_subproc_info.log";

struct Fields
{
    std::string node, doc, alias;
    int active = 0;
    bool operator==(const Fields&) const = default;
};

std::string ShowFields(const Fields& f)
{
    return "node " + fuzz::Show(f.node) + " doc " + fuzz::Show(f.doc) + " alias " + fuzz::Show(f.alias) +
           " active " + std::to_string(f.active);
}

bool Parse(const std::string& line, Fields& f)
{
    return ZynNXDTTools::ParseDTInfoLine(line, f.node, f.doc, f.alias, f.active) == 0;
}

void CheckRemade(const Fields& f)
{
    Fields back;
    const std::string line = ZynNXDTTools::MakeDTInfoLine(f.node, f.doc, f.alias, f.active);
    FUZZ_CHECK(Parse(line, back), ShowFields(f));
    // A '|' at a field's edge can join the separator beside it, so only fields without one come back.
    const bool plain = (f.node + f.doc + f.alias).find('|') == std::string::npos;
    if (plain)
        FUZZ_CHECK(back == f, ShowFields(f) + " came back as " + ShowFields(back));
}
void ReadBack(const std::string& content)
{
    fuzz::WriteScratchFile(kInfoFile, content);
    fuzz::OptionList().GetOption("RoxLumenLogSubProcInfoFile")->SetValue(kInfoFile);
    AsmStruct::GetMainStruct()->Clear();
    ZynNXDTTools::GetDesignTablesFromFile(AsmStruct::GetMainStruct(), true);
}

// The three fields separated by 0x1F, the active flag in the last four bytes.
void CheckFields(std::string text)
{
    Fields f;
    if (text.size() >= 4)
    {
        std::memcpy(&f.active, text.data() + text.size() - 4, 4);
        text.resize(text.size() - 4);
    }
    std::vector<std::string> parts = fuzz::Split(text, '\x1f', 3);
    parts.resize(3);
    f.node = parts[0];
    f.doc = parts[1];
    f.alias = parts[2];
    CheckRemade(f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Scope scope;
    return fuzz::ParsedInfoLineInput<Fields>(data, size, Parse, CheckRemade, ReadBack, CheckFields);
}
