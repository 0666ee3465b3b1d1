// The wave query XML of the loaded NX parts as ZynNXMMLTools::GetWaveLinkStatus reads it. Input: the XML
// text, in which "TAG" stands for the tag of the one loaded stand-in part; the first byte chooses the link
// filter (even: all links, odd: "mirror").
// Promised: the status is one of -1 to 4; a second query on the cached text gives the same status; a text
// that does not hold the tag gives -1; nothing in the text ends the run.
#include "FuzzSupport.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZynNXMMLTools.h"
#include "ZynStringTools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Scope scope;
    if (size == 0)
        return 0;
    gRoxLumen.SetWorkingDir(fuzz::ScratchDir());
    const std::string path = fuzz::WriteScratchFile(
        "owner.prt",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"part\">\n</ZynNXPart>\n");
    ZYNNXObjectManager::GetInstance().Cleanup();
    ZYNNXPart* part = ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, nullptr, 0);
    FUZZ_CHECK(part != nullptr, path);
    const std::string tag = std::to_string(part->GetTag());
    const std::string xml = ZynStringTools::ReplaceSubString(fuzz::Text(data, size, 1), "TAG", tag);
    const std::string filter = (data[0] & 1) ? "mirror" : "";

    ZynNXMMLTools::UseWaveQueryXmlForTests(xml);
    const int status = ZynNXMMLTools::GetWaveLinkStatus(part, filter);
    FUZZ_CHECK(status >= -1 && status <= 4, fuzz::Show(xml) + " gave " + std::to_string(status));
    FUZZ_CHECK(ZynNXMMLTools::GetWaveLinkStatus(part, filter) == status, fuzz::Show(xml));
    // Without the tag's digits (and without character references that could spell them) no part is found.
    if (xml.find(tag) == std::string::npos && xml.find('&') == std::string::npos)
        FUZZ_CHECK(status == -1, fuzz::Show(xml) + " gave " + std::to_string(status));
    ZynNXMMLTools::ResetWaveLinkStatus();
    ZYNNXObjectManager::GetInstance().Cleanup();
    return 0;
}
