// Child process of the tests. Usage:
//   exit <code>              ends with the code
//   print <text>             writes text to standard output and "error text" to standard error
//   args <word>...           writes every word on a line of its own, between '<' and '>'
//   sleep                    waits a minute (to be ended by a time-out)
//   family <pid file>        starts a grandchild that waits a minute, writes its id into the file, waits too
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
void WaitAMinute()
{
    for (int second = 0; second < 60; ++second)
        sleep(1);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    if (mode == "exit" && argc == 3)
        return std::atoi(argv[2]);
    if (mode == "print" && argc == 3)
    {
        std::printf("%s\n", argv[2]);
        std::fflush(stdout);
        std::fprintf(stderr, "error text\n");
        return 0;
    }
    if (mode == "args")
    {
        for (int index = 2; index < argc; ++index)
            std::printf("<%s>\n", argv[index]);
        return 0;
    }
    if (mode == "sleep")
    {
        WaitAMinute();
        return 0;
    }
    if (mode == "family" && argc == 3)
    {
        const pid_t grandchild = fork();
        if (grandchild == 0)
        {
            WaitAMinute();
            _exit(0);
        }
        if (FILE* file = std::fopen(argv[2], "w"))
        {
            std::fprintf(file, "%d\n", static_cast<int>(grandchild));
            std::fclose(file);
        }
        WaitAMinute();
        return 0;
    }
    return 2;
}
