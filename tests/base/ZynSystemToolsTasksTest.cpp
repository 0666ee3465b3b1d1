/*
 * Checks the task list and memory functions of ZynSystemTools, first on the live system and then
 * on prepared files. Live values differ from run to run, so those tests look for the test
 * program's own process and for fixed parts of the log lines. The functions for task and memory
 * logging stay silent and empty until the switch DoTaskLogging is set. The parser tests need no
 * live data: they read task-list files and compare complete records.
 */
#include "ZynSystemToolsTest.h"
#include <unistd.h>

using SystemToolsTasks = SystemToolsLog;

TEST_F(SystemToolsTasks, NothingWithoutTheSwitch)
{
    EXPECT_TRUE(ZynSystemTools::AskTaskManager("").empty());
    EXPECT_EQ(ZynSystemTools::GetNumberOfProcesses("base_tests"), 0);
    ZynSystemTools::TrackMemoryUsage("label");
    ZynSystemTools::DumpMemoryUsage();
    EXPECT_EQ(Log(), "");
}

TEST_F(SystemToolsTasks, OwnProcessInTheTaskList)
{
    SetTestSwitches("DoTaskLogging");
    const std::string pid = ZynSystemTools::Itoa(getpid());
    bool found = false;
    for (const ZYN_TASK_PROP& task : ZynSystemTools::AskTaskManager(""))
    {
        // The process id picks out the one entry that is certain to belong to this run.
        if (task.mProcessId != pid)
            continue;
        found = true;
        // This is the name of the test executable, so renaming the program breaks the test.
        EXPECT_EQ(task.mImageName, "base_tests");
        EXPECT_TRUE(ZynSystemTools::IsInteger(task.mSessionNumber));
        EXPECT_GT(std::stoll(task.mMemoryUsage), 0);
    }
    EXPECT_TRUE(found);
    EXPECT_GE(ZynSystemTools::GetNumberOfProcesses("base_tests"), 1);
    EXPECT_EQ(ZynSystemTools::GetNumberOfProcesses("no such image"), 0);
    const std::string usage = ZynSystemTools::GetMemoryUsage();
    EXPECT_GT(std::stoll(usage), 0);
    // The maximum held by gRoxLumen has to cover the value that was just read.
    EXPECT_GE(gRoxLumen.GetMaxMemoryUsage(), std::stoll(usage));
}

TEST_F(SystemToolsTasks, MemoryRecordsAreDumped)
{
    SetTestSwitches("DoTaskLogging");
    ZynSystemTools::TrackMemoryUsage("after start");
    ZynSystemTools::DumpMemoryUsage();
    EXPECT_TRUE(Logged("Start    dumping memory usage"));
    EXPECT_TRUE(Logged("[MEMORY GRAPH]"));
    EXPECT_TRUE(Logged(" after start"));
    EXPECT_TRUE(Logged("Finished dumping memory usage"));
}

TEST_F(SystemToolsTasks, MemoryGraphLine)
{
    SetTestSwitches("DoTaskLogging");
    gRoxLumen.RecordMemoryUsage(1000);
    struct Case
    {
        const char* usage;
        const char* grouped;
        std::string graph;
    };
    // With 1000 recorded, 500 puts the "o" at position 15 of the 31 columns, the middle, and 1050
    // puts it in the last one, 30. 1200 lies beyond the scale and gets no graph at all. The amount
    // is grouped with dots, 1050 as 1.050.
    const Case cases[] = {
        {"500", "500", " |" + std::string(15, ' ') + "o" + std::string(15, ' ') + "|"},
        {"1050", "1.050", " |" + std::string(30, ' ') + "o|"},
        {"1200", "1.200", ""},
    };
    for (const Case& c : cases)
    {
        // Without this a line from the row before could satisfy the check.
        ClearLog();
        ZynSystemTools::DumpMemoryUsage(ZYN_POINT_IN_TIME{"12:00:00", "lbl", c.usage}, 5);
        const std::string amount = std::string(" [") + c.grouped + "]";
        // The amount is right-aligned to 12 characters: " [500]" has 6 and gets 6 blanks in front,
        // " [1.050]" has 8 and gets 4. An amount longer than 12 would make the unsigned
        // subtraction wrap, so new rows must stay below that.
        const std::string line =
            "[MEMORY GRAPH]" + c.graph + std::string(12 - amount.size(), ' ') + amount + "[12:00:00] lbl  ";
        EXPECT_TRUE(Logged("@@ INFO    : " + line + "\n")) << Log();
    }
}

TEST_F(SystemToolsTasks, LargestMemoryBlockProbe)
{
    // 0x2000000 is 33554432. 129 steps give 33403776, which is too little, and 130 give 33662720,
    // the first multiple to reach the limit.
    EXPECT_EQ(ZynSystemTools::GetSizeOfLargestAvailableMemoryBlock(258944, 0x2000000), 130u * 258944u);
    EXPECT_EQ(ZynSystemTools::GetSizeOfLargestAvailableMemoryBlock(100, 100), 100u);
    // The answer is the first multiple of the step that reaches the limit, at least one step.
    const struct
    {
        // A step of 0 can never grow towards the limit, so the answer is 0 and not an endless
        // loop.
        unsigned step, limit, size;
    } cases[] = {{1000, 2500, 3000}, {1000, 0, 1000}, {1000, 10, 1000}, {0, 100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ZynSystemTools::GetSizeOfLargestAvailableMemoryBlock(c.step, c.limit), c.size)
            << c.step << " " << c.limit;
    EXPECT_EQ(ZynSystemTools::ConfigureHeap(7), 1);
}

TEST_F(SystemToolsTasks, PhysicalMemory)
{
    // The amounts depend on the machine, so only the labels and the unit are checked.
    ZynSystemTools::PrintMemoryInfo();
    EXPECT_TRUE(Logged("Phys. memory (total)         = "));
    EXPECT_TRUE(Logged("Phys. memory (available)     = "));
    EXPECT_TRUE(Logged(" (Byte)"));
}

class SystemToolsTaskFile : public SystemToolsLog
{
protected:
    static std::vector<ZYN_TASK_PROP> Analyze(const std::string& file, const std::string& imageName)
    {
        return ZynSystemTools::AnalyzeTaskManagerFile(file, imageName);
    }
    // Turns each record into five texts, in the order image name, process id, session name,
    // session number and memory, so that whole lists can be compared and printed by EXPECT_EQ.
    static std::vector<std::vector<std::string>> Fields(const std::vector<ZYN_TASK_PROP>& tasks)
    {
        std::vector<std::vector<std::string>> fields;
        for (const ZYN_TASK_PROP& task : tasks)
            fields.push_back({task.mImageName, task.mProcessId, task.mSessionName, task.mSessionNumber,
                              task.mMemoryUsage});
        return fields;
    }
};

TEST_F(SystemToolsTaskFile, TaskListLinesAreReadFromTheirEnd)
{
    SetTestSwitches("DoDebugConsoleTrace");
    const std::string file = MORLEX_FIXTURES_DIR "/base/tasklist.txt";
    const std::vector<std::vector<std::string>> all = {
        {"System", "0", "Services", "0", "8"},
        {"svchost.exe", "1234", "Services", "0", "12345"},
        {"morlex.exe", "4711", "Console", "1", "123456"},
        {"nosession.exe", "99", "", "2", "1000"},
        {"odd.exe", "-1", "", "0", "5"},
        {"morlex.exe", "4712", "Console", "1", "1234567"},
    };
    EXPECT_EQ(Fields(Analyze(file, "")), all);
    // "abc 1 K" has three words where five are needed. Such a line is logged and gives no record,
    // but the lines after it are still read.
    EXPECT_TRUE(Logged("Unexpected vecsize <5 for >abc 1 K<")) << Log();
    EXPECT_EQ(Fields(Analyze(file, "morlex.exe")), (std::vector<std::vector<std::string>>{all[2], all[5]}));
    // The image name has to match in full, so "morlex" does not find "morlex.exe". A missing file
    // gives an empty list.
    EXPECT_TRUE(Analyze(file, "morlex").empty());
    EXPECT_TRUE(Analyze(MORLEX_FIXTURES_DIR "/base/missing.txt", "").empty());
}

TEST_F(SystemToolsTaskFile, AnOverlongLineEndsTheList)
{
    TempFolder folder;
    // Records before the overlong line are kept. The entry for b.exe is well formed but comes
    // after it, and is not reached.
    folder.Write("list.txt",
                 "a.exe 1 Console 1 10 K\n" + std::string(4096, 'x') + " K\nb.exe 2 Console 1 20 K\n");
    EXPECT_EQ(Fields(Analyze(folder.File("list.txt"), "")),
              (std::vector<std::vector<std::string>>{{"a.exe", "1", "Console", "1", "10"}}));
}
