// The wake-up file an outside controller writes for a run that waits at its first NX session
// (ZynASynchMgr::ReadWakeUpFile). Promised: a first line "wakeup" or "stop" (a CR before the line end is no
// part of it) wakes or stops the run and the file is gone afterwards; any other content ends the run with
// code 280 and leaves the file; nothing else happens.
#include "FuzzSupport.h"
#include "ZynASynchMgr.h"
#include "ZynError.h"
#include "ZynFileSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const fuzz::Scope scope;
    ZynOptionListImpl& list = fuzz::OptionList();
    // A main run that writes a TSL file and asks for the handshake: every input meets an active manager.
    list.GetOption("RoxLumenWriteTslFile")->SetValue("back.tsl");
    list.GetOption("RoxLumenGotoSleepMode")->SetValue("Yes");
    gRoxLumen.SetWorkingDir(fuzz::ScratchDir());
    ZynASynchMgr::ResetForTests();
    ZynASynchMgr& manager = ZynASynchMgr::GetInstance();
    manager.Hookup();
    list.GetOption("RoxLumenGotoSleepMode")->SetValue("No");
    list.GetOption("RoxLumenWriteTslFile")->SetValue("");
    FUZZ_CHECK(manager.IsActivated() == 1, "not active");

    const std::string content(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteScratchFile("wq-goon.txt", content);
    const std::vector<std::string> lines = ZynFileSystem::SplitLines(content);
    std::string first = lines.empty() ? "" : lines.front();
    if (!first.empty() && first.back() == '\r')
        first.pop_back();
    int expected = 0;
    if (!lines.empty() && first == "wakeup")
        expected = ZYN_WAKEUP_WAKEUP;
    else if (!lines.empty() && first == "stop")
        expected = ZYN_WAKEUP_STOP;

    int result = 0;
    try
    {
        result = manager.ReadWakeUpFile();
    }
    catch (const ZynError&)
    {
        FUZZ_CHECK(expected == 0 && gRoxLumen.GetAbortCode() == 280, "file " + fuzz::Show(content));
        FUZZ_CHECK(ZynFileSystem::IsRegularFile(path), "refused file removed " + fuzz::Show(content));
        ZynASynchMgr::ResetForTests();
        return 0;
    }
    FUZZ_CHECK(result == expected, "file " + fuzz::Show(content));
    FUZZ_CHECK(!ZynFileSystem::IsRegularFile(path), "file kept " + fuzz::Show(content));
    ZynASynchMgr::ResetForTests();
    return 0;
}
