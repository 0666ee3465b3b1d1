/*
 * Checks what ZynSystemTools reports about its surroundings: disk space, host and user, process
 * ids, the bitness of CATIA and dynamically loaded libraries. Most facts differ between machines,
 * so the tests compare them with each other or with the system's own calls instead of fixed
 * values. Failures are provoked with missing paths, a changed environment variable and buffers
 * that are too small.
 */
#include "ScopedEnv.h"
#include "ZynSystemToolsTest.h"
#include <cstring>
#include <unistd.h>

using SystemToolsFacts = SystemToolsLog;

TEST_F(SystemToolsFacts, DiskSpaceOfAFolder)
{
    TempFolder folder;
    strucDiskSpaceInformation info;
    EXPECT_EQ(ZynSystemTools::GetDiskSpace(info, folder.Path()), 0);
    EXPECT_GT(info.mTotal, 0u);
    // The free total can exceed what the caller may use, since file systems can hold blocks back
    // for the superuser.
    EXPECT_GE(info.mTotal, info.mTotalFree);
    EXPECT_GE(info.mTotalFree, info.mFreeForCaller);
    EXPECT_EQ(info.mTotalText, std::to_string(info.mTotal));
    EXPECT_EQ(info.mFreeForCallerText, std::to_string(info.mFreeForCaller));

    // The same structure is passed again on purpose: a failed query must replace the earlier good
    // values with zero and question marks.
    EXPECT_EQ(ZynSystemTools::GetDiskSpace(info, folder.File("missing/x")), 1);
    EXPECT_EQ(info.mTotalText, "?");
    EXPECT_EQ(info.mFreeForCallerText, "?");
    EXPECT_EQ(info.mTotal, 0u);
}

TEST_F(SystemToolsFacts, CheckSpaceWarnsWhenTooLittleIsFree)
{
    TempFolder folder;
    // 10 to the 18th bytes still fits in 64 bits but is more than a normal disk offers. The log
    // shows it with a point after every three digits.
    ZynSystemTools::CheckSpace(1000000000000000000ULL, folder.Path(), "the export");
    const std::string text = "Current available disk space on [" + folder.Path() + "] is >";
    EXPECT_TRUE(Logged("@@ INFO    : " + text));
    // The warning comes in addition to the INFO line, not in its place.
    EXPECT_TRUE(Logged("@@ WARNING!: " + text));
    EXPECT_TRUE(Logged("This is most likely not sufficient for [the export], which requires about "
                       ">1.000.000.000.000.000.000< Bytes"));
    ClearLog();
    // A need of zero bytes is met by any disk, so just the INFO line remains.
    ZynSystemTools::CheckSpace(0, folder.Path(), "");
    EXPECT_TRUE(Logged("@@ INFO    : " + text));
    EXPECT_FALSE(Logged("@@ WARNING!"));
    ClearLog();
    ZynSystemTools::CheckSpace(1, folder.File("missing"), "the export");
    EXPECT_TRUE(Logged("Failed to check available disk space on [" + folder.File("missing") + "]"));
    EXPECT_TRUE(Logged("Cannot check if enough space is available for the export"));
}

TEST_F(SystemToolsFacts, HostUserAndSystem)
{
    EXPECT_NE(ZynSystemTools::GetHostName(), "");
    EXPECT_NE(ZynSystemTools::GetHostIdAsString(), "");
    EXPECT_NE(ZynSystemTools::GetLoginName(), "");
    // A name with a slash would be a path, such as a home directory, rather than a login.
    EXPECT_EQ(ZynSystemTools::GetLoginName().find('/'), std::string::npos);
    EXPECT_EQ(ZynSystemTools::GetOSName().rfind("Linux", 0), 0u);
    // The Windows questions are answered as 64 bit on Linux too, so they cannot be used to tell
    // the platforms apart.
    EXPECT_EQ(ZynSystemTools::GetWinOS(), OS_WIN64BIT);
    EXPECT_EQ(ZynSystemTools::IsWinOS64(), 1);
    EXPECT_EQ(ZynSystemTools::IsAPI64(), 1);
    EXPECT_EQ(ZynSystemTools::GetPID(), static_cast<unsigned>(getpid()));
    EXPECT_EQ(ZynSystemTools::GetPPID(), static_cast<unsigned>(getppid()));
}

TEST_F(SystemToolsFacts, CatiaBits)
{
    struct Case
    {
        const char* value;
        int expected;
        const char* warning;
    };
    // The answer comes from the folder names in CATCommandPath: win_b64 means 64 bit and intel_a
    // 32 bit. If both occur or the variable is unset, the result is 0 with a warning.
    const Case cases[] = {
        {nullptr, 0, "Cannot determine 32/64bit version of CATIA, assume 32bit"},
        {"/opt/catia/intel_a/code/bin", 0, nullptr},
        {"/opt/catia/win_b64/code/bin;/opt/catia/intel_a", 0,
         "Cannot uniquely determine 32/64bit version of CATIA"},
        {"/opt/catia/win_b64/code/bin", 1, nullptr},
    };
    for (const Case& c : cases)
    {
        ClearLog();
        const ScopedEnv path("CATCommandPath", c.value ? std::optional<std::string>(c.value) : std::nullopt);
        EXPECT_EQ(ZynSystemTools::IsCatia64(), c.expected) << (c.value ? c.value : "unset");
        // Covers both outcomes: an expected warning must be in the log, and without one no WARNING
        // line of any kind may be there.
        EXPECT_EQ(Logged(c.warning ? c.warning : "@@ WARNING"), c.warning != nullptr);
    }
}

TEST(SystemToolsLibraries, LoadAndFind)
{
    void* library = ZynSystemTools::LibLoadExternal("libm.so.6");
    // ASSERT ends the test here, because the calls below need a valid handle.
    ASSERT_NE(library, nullptr);
    EXPECT_NE(ZynSystemTools::LibGetFunction(library, "cos"), nullptr);
    EXPECT_EQ(ZynSystemTools::LibGetFunction(library, "no_such_function_here"), nullptr);
    ZynSystemTools::LibFreeExternal(library);
    EXPECT_EQ(ZynSystemTools::LibLoadExternal("/no/such/library.so"), nullptr);
}

TEST(SystemToolsLibraries, ErrorTextFitsOrIsLeftOut)
{
    char buffer[512];
    // The failed load leaves the pending error that the next call fetches; fetching it also clears
    // it, which the second half relies on.
    EXPECT_EQ(ZynSystemTools::LibLoadExternal("/no/such/library.so"), nullptr);
    const uint64_t length = ZynSystemTools::LibGetErrorMsg(buffer, sizeof buffer);
    EXPECT_GT(length, 0u);
    EXPECT_EQ(std::strlen(buffer), length);
    EXPECT_NE(std::string(buffer).find("/no/such/library.so"), std::string::npos);

    // Without a pending error there is a fixed text; it needs a buffer longer than itself plus one.
    const int size = static_cast<int>(std::strlen("no error message available"));
    // The filler shows whether a refused call touched the buffer.
    std::memset(buffer, 'x', sizeof buffer);
    // The fixed text has 26 characters. A size of 27 is refused although text and terminator would
    // just fit, and 28 is accepted.
    EXPECT_EQ(ZynSystemTools::LibGetErrorMsg(buffer, size + 1), 0u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(ZynSystemTools::LibGetErrorMsg(buffer, size + 2), static_cast<uint64_t>(size));
    EXPECT_STREQ(buffer, "no error message available");
    EXPECT_EQ(ZynSystemTools::LibGetErrorMsg(buffer, 0), 0u);
    // The size is signed, so a negative one must be refused and not be taken as a huge buffer.
    EXPECT_EQ(ZynSystemTools::LibGetErrorMsg(buffer, -5), 0u);
}
