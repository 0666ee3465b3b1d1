// The multi-model-link lines of the sub-process info file (ZynMMLTools::GetMMLInfoLine, ParseMMLInfoLine,
// GetMirrorMMLInfoLine, ParseMirrorMMLInfoLine, GetUnverifiedMMLFromFile and the read-back of the complete
// assembly run). First input byte: even, the rest is an info file as child runs left it, read back in
// sub-process mode 6 (child runs answer at once); odd, the rest holds host, from, to, the flag and the
// mirror source separated by 0x1F, and the synch status and link type in the last eight bytes.
// Promised: a line that parses is made again from its fields and parses back to the same fields; fields
// without a '|' come back from the line made of them; the unverified links name plain files of the working
// directory, in order; nothing in a file ends the run.
#include "../tests/nxexport/ExportAccessDouble.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "FuzzSupport.h"
#include "ZynMMLTools.h"
#include <algorithm>
#include <cstring>

namespace
{
const std::string kInfoFile = "mml_subproc_info.log";

struct Fields
{
    std::string host, from, to, flag;
    int synchStatus = 0, constant = 1, linkType = 0;
    bool operator==(const Fields&) const = default;
};

std::string ShowFields(const Fields& f)
{
    return "host " + fuzz::Show(f.host) + " from " + fuzz::Show(f.from) + " to " + fuzz::Show(f.to) +
           " flag " + fuzz::Show(f.flag) + " status " + std::to_string(f.synchStatus) + " type " +
           std::to_string(f.linkType);
}

bool Parse(const std::string& line, Fields& f)
{
    return ZynMMLTools::ParseMMLInfoLine(line, f.host, f.from, f.to, f.synchStatus, f.constant, f.linkType,
                                         f.flag) == 0;
}

bool Plain(const std::string& text)
{
    return text.find_first_of("|\n") == std::string::npos && (text.empty() || text.back() != '\r');
}

void CheckRemade(const Fields& f)
{
    Fields back;
    const std::string line =
        ZynMMLTools::GetMMLInfoLine(f.host, f.from, f.to, f.synchStatus, f.constant, f.linkType, f.flag);
    FUZZ_CHECK(Parse(line, back), ShowFields(f));
    if (Plain(f.host) && Plain(f.from) && Plain(f.to) && Plain(f.flag))
        FUZZ_CHECK(back == f, ShowFields(f) + " came back as " + ShowFields(back));
}

void CheckMirror(const std::string& part, const std::string& source)
{
    std::string partBack;
    std::string sourceBack;
    const std::string line = ZynMMLTools::GetMirrorMMLInfoLine(part, source);
    FUZZ_CHECK(ZynMMLTools::ParseMirrorMMLInfoLine(line, partBack, sourceBack) == 0, line);
    if (Plain(part) && Plain(source))
        FUZZ_CHECK(partBack == part && sourceBack == source, fuzz::Show(line));
}

void ReadBack(const std::string& content)
{
    const std::string path = fuzz::WriteScratchFile(kInfoFile, content);
    for (const char* name : {"a.prt", "b.prt"})
        fuzz::WriteScratchFile(name, "x");
    gRoxLumen.SetWorkingDir(fuzz::ScratchDir());
    ZynOptionListImpl& options = fuzz::OptionList();
    options.GetOption("RoxLumenLogSubProcInfoFile")->SetValue(kInfoFile);
    options.GetOption("RoxLumenSubProcMode")->SetValue("6");
    options.GetOption("RoxLumenSubProcLevel")->SetValue("1");

    std::vector<std::string> targets;
    std::vector<std::string> sources;
    ZynMMLTools::GetUnverifiedMMLFromFile(kInfoFile, targets, sources);
    FUZZ_CHECK(targets.size() == sources.size(), fuzz::Show(content));
    std::vector<std::string> pairs;
    for (size_t i = 0; i < targets.size(); ++i)
    {
        for (const std::string& name : {targets[i], sources[i]})
            FUZZ_CHECK(std::filesystem::exists(fuzz::ScratchDir() + "/" + name) &&
                           name.find_first_of("/\\\r\n") == std::string::npos && name != "." && name != "..",
                       fuzz::Show(name));
        pairs.push_back(targets[i] + "~~~~~~~~~~" + sources[i]);
    }
    FUZZ_CHECK(std::is_sorted(pairs.begin(), pairs.end()), fuzz::Show(content));

    // Child runs that verify nothing and succeed.
    static ExportAccessDouble childRuns;
    ZynNXExportAccess::Register(&childRuns);
    AsmStruct* main = AsmStruct::GetMainStruct();
    main->Clear();
    for (const char* name : {"a.prt", "b.prt"})
        main->AddNode(new AsmLeafNXPart(fuzz::ScratchDir() + "/" + name));
    ZynMMLTools::AddAllMMLConnectors(main, 0);
    main->Clear();
    ZynNXExportAccess::Register(nullptr);
    for (const char* name : {"RoxLumenSubProcMode", "RoxLumenSubProcLevel"})
        options.GetOption(name)->SetValue("0");
}

// Fields separated by 0x1F, the synch status and link type in the last eight bytes.
void CheckFields(std::string text)
{
    Fields f;
    if (text.size() >= 8)
    {
        std::memcpy(&f.synchStatus, text.data() + text.size() - 8, 4);
        std::memcpy(&f.linkType, text.data() + text.size() - 4, 4);
        text.resize(text.size() - 8);
    }
    std::vector<std::string> parts = fuzz::Split(text, '\x1f', 5);
    parts.resize(5);
    f.host = parts[0];
    f.from = parts[1];
    f.to = parts[2];
    f.flag = parts[3];
    CheckRemade(f);
    CheckMirror(parts[1], parts[4]);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    // Every line of a file that parses is made again; then the file is read back as the complete-assembly
    // run reads it.
    return fuzz::ParsedInfoLineInput<Fields>(data, size, Parse, CheckRemade, ReadBack, CheckFields);
}
