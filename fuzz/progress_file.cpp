// The progress file another run watches (ZynTachometer): one line "progress||time||***". First input
// byte: even, the rest is a progress file as it is; odd, the rest gives progress, time and the length
// of the run of stars that the target writes and reads back.
// Promised: a line of three fields whose numbers fit an int is read as those numbers and the run's
// length; any other file leaves the defaults; nothing in the file is undefined behaviour; what the
// writer wrote reads back the same (a time of 0 is kept as 1).
#include "FuzzSupport.h"
#include "ZynFileSystem.h"
#include "ZynTachometer.h"
#include <charconv>

namespace
{
bool IsInt(const std::string& text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

int32_t TakeInt(const uint8_t* data, size_t size, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | (at + i < size ? data[at + i] : 0);
    return static_cast<int32_t>(value);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    const fuzz::Scope scope;
    ZynTachometer& tachometer = ZynTachometer::GetInstance();
    const std::string path = fuzz::ScratchDir() + "/progress.txt";
    tachometer.SetTachometerFile(path);
    int progress = -1;
    int time = -1;
    ZYN_TASKMEASURE_QTY quantity = -1;

    if ((data[0] & 1) == 0)
    {
        const std::string content = fuzz::Text(data, size, 1);
        fuzz::WriteScratchFile("progress.txt", content);
        tachometer.DisassembleTachometerFile(progress, time, quantity);
        const std::string detail = "file " + fuzz::Show(content);
        const std::vector<std::string> lines = ZynFileSystem::SplitLines(content);
        const std::vector<std::string> fields =
            lines.size() == 1 ? fuzz::Split(lines[0], '|', 5) : std::vector<std::string>();
        int expectedProgress = 0;
        int expectedTime = 0;
        // "a||b||c": the separators are the empty fields 1 and 3.
        if (fields.size() == 5 && fields[1].empty() && fields[3].empty() &&
            fields[4].find("||") == std::string::npos && IsInt(fields[0], expectedProgress) &&
            IsInt(fields[2], expectedTime))
        {
            FUZZ_CHECK(progress == expectedProgress && time == expectedTime, detail);
            FUZZ_CHECK(quantity == static_cast<int>(fields[4].size()), detail);
        }
        else if (lines.size() != 1)
            FUZZ_CHECK(progress == 0 && time == 100 && quantity == 1, detail);
        tachometer.ReadTachometerFileEstimatedOverallProgress();
        ZynTachometer::DisplayTachometerFile(path, data[0] >> 1);
        std::filesystem::remove("TachometerFile.txt");
        return 0;
    }

    const int writtenProgress = TakeInt(data, size, 1);
    const int writtenTime = TakeInt(data, size, 5);
    const int stars = size > 9 ? data[9] % 8 : 0;
    tachometer.SetEstimatedOverallProgress(writtenProgress);
    tachometer.SetEstimatedOverallTime(writtenTime);
    tachometer.WriteTachometerFile(stars);
    tachometer.DisassembleTachometerFile(progress, time, quantity);
    const std::string detail = "progress " + std::to_string(writtenProgress) + " time " +
                               std::to_string(writtenTime) + " stars " + std::to_string(stars);
    FUZZ_CHECK(progress == writtenProgress, detail);
    FUZZ_CHECK(time == (writtenTime == 0 ? 1 : writtenTime), detail);
    FUZZ_CHECK(quantity == stars, detail);
    return 0;
}
