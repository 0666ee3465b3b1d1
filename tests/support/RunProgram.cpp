/*
 * Starts a program as a child process with a filtered environment and its output sent to a file in
 * the working directory. RunProgram waits for the end, reads the file and deletes it;
 * StartedProgram leaves the child running and asks for its state on demand. Both use the same file
 * name, so two programs must not run in one directory at the same time.
 */
#include "RunProgram.h"
#include "TempFolder.h"
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
// Starts the program with its output in outputFile; the process id, or -1 when it cannot be started.
pid_t Spawn(const std::string& executable, const std::vector<std::string>& arguments, const std::string& cwd,
            const std::map<std::string, std::string>& variables, const std::string& outputFile)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string text = *entry;
        // Settings of the developer's own shell with these prefixes must not influence the run.
        // The caller's variables are added after this filter, so they may carry such a prefix.
        if (text.rfind("MORLEX_", 0) != 0 && text.rfind("ROXLUMEN_", 0) != 0 && text.rfind("ZYNNX_", 0) != 0)
            environment.push_back(text);
    }
    for (const auto& [name, value] : variables)
        environment.push_back(name + "=" + value);

    std::vector<std::string> words = {executable};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Holds pointers into words, which must not change before the start; envp depends on
    // environment in the same way.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added: descriptor 2 can copy 1 only once the file is
    // open, and a relative output path is still resolved before the directory changes.
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? pid : -1;
}

// A child ended by a signal has no exit code and gives -1, the same value as one that never
// started.
int ExitCodeOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

RunResult RunProgram(const std::string& executable, const std::vector<std::string>& arguments,
                     const std::string& cwd, const std::map<std::string, std::string>& variables)
{
    const std::string outputFile = cwd + "/morlex_output.txt";
    RunResult result;
    const pid_t pid = Spawn(executable, arguments, cwd, variables, outputFile);
    if (pid > 0)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = ExitCodeOf(status);
    }
    result.output = ReadWholeFile(outputFile);
    std::filesystem::remove(outputFile);
    return result;
}

// The path is initialised before the process starts, because mOutputFile is declared ahead of
// mPid.
StartedProgram::StartedProgram(const std::string& executable, const std::vector<std::string>& arguments,
                               const std::string& cwd, const std::map<std::string, std::string>& variables)
    : mOutputFile(cwd + "/morlex_output.txt"), mPid(Spawn(executable, arguments, cwd, variables, mOutputFile))
{
}

StartedProgram::~StartedProgram()
{
    // The child must be gone before its output file is removed.
    Kill();
    std::filesystem::remove(mOutputFile);
}

bool StartedProgram::Running()
{
    if (mPid <= 0)
        return false;
    int status = 0;
    if (waitpid(mPid, &status, WNOHANG) != mPid)
        return true;
    mExitCode = ExitCodeOf(status);
    // The child has been collected and its number may be used again by the system, so it must not
    // be waited for or killed any more.
    mPid = -1;
    return false;
}

void StartedProgram::Kill()
{
    // This call also collects a child that ended by itself and keeps its exit code; after SIGKILL
    // the code stays -1.
    if (!Running())
        return;
    ::kill(mPid, SIGKILL);
    int status = 0;
    waitpid(mPid, &status, 0);
    mPid = -1;
}

std::string StartedProgram::Output() const
{
    return ReadWholeFile(mOutputFile);
}
