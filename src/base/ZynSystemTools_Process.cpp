/*
 * Starts child programs with posix_spawnp, waits for them under an optional time-out, collects
 * their exit codes and kills whole process trees. The Execute overloads end in UnixExecute, which
 * spawns the child, adds it to gChildren and then either returns at once or loops in WaitPeriod
 * until Reap has the status. Handles are addresses of entries in that list and are looked up there
 * before use. ExecuteBatch writes its command to a script in a private temp folder and sends the
 * script down the same path.
 */
#include "ZynFileTools.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynSystemTools_Support.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// ExecuteBatch raises it before use, so the first batch file of process 1234 has the base name
// 1234_1.
int ZynSystemTools::smBatchFileCounter = 0;

namespace
{
// A started child. The handle handed to callers points at one of these; they live to process end.
struct ChildProcess
{
    pid_t pid = -1;
    // Process descriptor that becomes readable when the child ends, or -1 when there is none;
    // Finish closes it.
    int pidFd = -1;
    // Once this is set, the pid is no longer waited for or signalled, because the system may give
    // the number to another process after the child has been collected.
    bool finished = false;
    // Kill sets this before it sends signals, so that Reap reports EXIT_TERMINATED however the
    // child ended.
    bool terminated = false;
    int exitCode = ZynSystemTools::EXIT_STILL_ACTIVE;
    int signal = 0; // the signal that ended the child, 0 when it exited
};

// A list, because handles are element addresses and adding to a std::list moves no existing
// element. Entries are not erased, so a handle stays valid after its child has ended.
std::list<ChildProcess> gChildren;

int ExitCodeOf(int status, bool terminated)
{
    // Tested first: a child ended by SIGKILL would otherwise come out as 128 + 9 = 137.
    if (terminated)
        return ZynSystemTools::EXIT_TERMINATED;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // Follows the shell's convention, so a child that died of signal 11 gives 139.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return ZynSystemTools::EXIT_STATUS_ERROR;
}

// Resetting the descriptor to -1 keeps it from being closed twice, or polled after its number has
// gone to another file.
void Finish(ChildProcess& child, int exitCode)
{
    child.finished = true;
    child.exitCode = exitCode;
    if (child.pidFd >= 0)
        close(child.pidFd);
    child.pidFd = -1;
}

// Collects the child's status when it has ended; true then.
bool Reap(ChildProcess& child, int options)
{
    // The system hands out a child's status only once, so later calls answer from the stored
    // values.
    if (child.finished)
        return true;
    int status = 0;
    pid_t result;
    do
        result = waitpid(child.pid, &status, options);
    while (result < 0 && errno == EINTR);
    // With WNOHANG a running child gives 0, which enters neither branch and leaves finished false.
    // A failed waitpid, such as ECHILD, also finishes the child, so that a waiting loop can end.
    if (result == child.pid)
    {
        // A child the time-out ended counts as terminated, not as crashed.
        child.signal = !child.terminated && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        Finish(child, ExitCodeOf(status, child.terminated));
    }
    else if (result < 0)
        Finish(child, ZynSystemTools::EXIT_STATUS_ERROR);
    return child.finished;
}

// Waits at most one period for the child's end; true when it has ended.
bool WaitPeriod(ChildProcess& child, int milliseconds)
{
    // poll returns as soon as the child ends instead of sleeping through the whole period.
    if (child.pidFd >= 0)
    {
        pollfd entry{child.pidFd, POLLIN, 0};
        while (poll(&entry, 1, milliseconds) < 0 && errno == EINTR)
            ;
        // poll may have come back through its time limit, so WNOHANG is needed to keep this from
        // blocking on a running child.
        return Reap(child, WNOHANG);
    }
    // Without a process descriptor the child is polled in short steps.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (Reap(child, WNOHANG))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Catches a child that ended during the last sleep, and makes a period of 0 still check once.
    return Reap(child, WNOHANG);
}

// Every process below pid, through the children lists of its threads.
void CollectDescendants(pid_t pid, std::vector<pid_t>& found)
{
    // With the error code the iterator is simply empty when the process has already gone, instead
    // of throwing.
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    {
        // Each thread's file names just the processes that thread started, so one thread's list is
        // not enough.
        std::ifstream list(task.path() / "children");
        pid_t below = 0;
        while (list >> below)
            if (std::find(found.begin(), found.end(), below) == found.end())
            {
                // Recorded before the descent, so parents stand in front of their descendants and
                // no pid is entered twice.
                found.push_back(below);
                CollectDescendants(below, found);
            }
    }
}

// Sends the signal to every process of the child's tree and to the process groups they lead (a child run
// of the program starts its own children in groups of their own).
std::vector<pid_t> SignalTree(pid_t pid, int signal)
{
    std::vector<pid_t> tree{pid};
    CollectDescendants(pid, tree);
    for (pid_t member : tree)
    {
        // A negative number addresses a process group. This also reaches group members whose
        // parent has exited and which the children lists no longer show. Where the member leads no
        // group the call fails without effect, and the next one reaches the process itself.
        kill(-member, signal);
        kill(member, signal);
    }
    return tree;
}

// Ends the child and every process below it. The tree is stopped first, so that nobody starts another
// process while it is taken down.
void Kill(ChildProcess& child)
{
    if (child.finished)
        return;
    child.terminated = true;
    // SIGSTOP cannot be caught or ignored. The second call walks the tree anew and so finds
    // processes started during the first walk. SIGKILL works on stopped processes too, so no
    // SIGCONT is needed.
    SignalTree(child.pid, SIGSTOP);
    SignalTree(child.pid, SIGKILL);
    // Options 0 blocks until the status is there, so the child is finished when Kill returns. Its
    // descendants are not children of this process and are not waited for.
    Reap(child, 0);
}

// The command line as the log has always shown it.
std::string CommandText(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
    {
        if (!text.empty())
            text += ' ';
        // Quotes keep the word limits visible: the arguments a b and c are shown as "a b" c. The
        // text serves messages and the TaskList test; the child receives the argument vector
        // itself.
        const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        text += quote ? "\"" + argument + "\"" : argument;
    }
    return text;
}

// Starts the child in a process group of its own, its output and errors going to outputFile when given,
// in workingDir when given.
int Spawn(const std::vector<std::string>& arguments, const char* outputFile, const char* workingDir,
          const std::vector<std::string>* environment, pid_t& pid)
{
    // Answers with an error number as posix_spawnp does, so UnixExecute treats both failures
    // alike.
    if (arguments.empty() || arguments[0].empty())
        return ENOENT;
    std::vector<char*> argv;
    // The pointers lead into the caller's strings, which must stay unchanged until posix_spawnp
    // has returned.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFile)
    {
        // The actions run in the child in the order they are added. The output file is opened
        // before the folder changes, so a relative outputFile counts from the parent's folder and
        // not from workingDir. Duplicating the descriptor gives both streams one file position, so
        // neither overwrites the other.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile, O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (workingDir)
        posix_spawn_file_actions_addchdir_np(&actions, workingDir);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    // The set is still empty here: the child starts with no signal blocked, even when the calling
    // thread blocks some. The attributes keep a copy, so the set can be reused below.
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    // An ignored signal stays ignored across exec; this gives the child the default action for
    // SIGPIPE again.
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // Group 0 makes the child the leader of a new group numbered like its pid, which SignalTree
    // relies on when it signals -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The values set above take effect only with their flags.
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> envp;
    if (environment)
    {
        for (const std::string& entry : *environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
    }
    // Returns the error number directly rather than through errno. A program name without a slash
    // is searched for in PATH.
    const int error =
        posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environment ? envp.data() : environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// A result of -1, from an unsupported or failed call, makes WaitPeriod fall back to polling in
// short steps.
int OpenProcessDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0)
        fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
#else
    (void)pid;
    return -1;
#endif
}

// The pointer is only compared, not followed, so null or an unknown address gives nullptr.
ChildProcess* HandleToChild(void* process)
{
    for (ChildProcess& child : gChildren)
        if (&child == process)
            return &child;
    return nullptr;
}

// Quotes a word for the POSIX shell: nothing inside single quotes is special.
std::string ShellQuoted(const std::string& word)
{
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting opened again: it's becomes 'it'\''s'.
    return "'" + ZynStringTools::ReplaceSubString(word, "'", "'\\''") + "'";
}

// Writes text to a new file that nobody else can have opened or replaced (mode 0600).
bool WriteNewPrivateFile(const std::string& path, const std::string& text)
{
    // With O_CREAT, O_EXCL fails when the name exists in any form, a symbolic link included.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < text.size())
    {
        // write may take fewer bytes than offered, so the loop goes on from what has been written.
        const ssize_t count = write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
        {
            close(fd);
            return false;
        }
        written += static_cast<size_t>(count);
    }
    // close can report a write error that came late, so its result counts as well.
    return close(fd) == 0;
}

// A folder only this user can enter, made anew under the temp folder for one batch run.
std::string MakePrivateFolder()
{
    std::string temp;
    ZynSystemTools::GetOSTempFolder(temp);
    if (!ZynFileTools::Exists(temp))
        temp = gRoxLumen.GetWorkingDir(0);
    std::string pattern = ZynSystemToolsSupport::JoinPath(temp, "zynbatch_XXXXXX");
    // mkdtemp replaces the six X in pattern itself and creates the folder with mode 0700. The
    // empty result tells ExecuteBatch that there is no folder.
    if (!mkdtemp(pattern.data()))
        return "";
    return pattern;
}
// Runs a command between the "Execute call" lines with the time of day; task-list runs are not logged.
int RunWithTimeLines(const std::string& command, const std::function<int()>& run)
{
    const bool logged = command.find("TaskList") == std::string::npos;
    char date[16];
    char time[16];
    if (logged)
    {
        ZynSystemTools::Datim(date, time, 1);
        gRoxLumen.DebugMessage("", std::string("Execute call: Process starting at ") + time, "");
    }
    const int result = run();
    if (logged)
    {
        ZynSystemTools::Datim(date, time, 1);
        gRoxLumen.DebugMessage("", std::string("Execute call: Process finished at ") + time, "");
    }
    return result;
}
} // namespace

// Splits at blanks and tabs outside double quotes and drops the quotes. A quoted part joins the
// text around it: a"b c"d is the single word ab cd.
std::vector<std::string> ZynSystemTools::SplitCommandLine(const std::string& command)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : command)
    {
        if (c == '"')
        {
            quoted = !quoted;
            // A quote alone begins a word, so "" yields an empty argument instead of vanishing.
            inWord = true;
        }
        else if ((c == ' ' || c == '\t') && !quoted)
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    // Stores the last word, which no blank follows. After an unclosed quote this is the whole rest
    // of the line.
    if (inWord)
        words.push_back(word);
    return words;
}

int ZynSystemTools::Execute(const std::string& command, ZYN_SYS_FLAGS flag, void** process,
                            const char* outputFile)
{
    // No shell takes part, so wildcards, variables and redirections reach the program as plain
    // words.
    return UnixExecute(SplitCommandLine(command), flag, process, outputFile);
}

int ZynSystemTools::Execute(const std::vector<std::string>& arguments, ZYN_SYS_FLAGS flag, void** process,
                            const char* outputFile, const char* workingDir)
{
    return UnixExecute(arguments, flag, process, outputFile, workingDir);
}

int ZynSystemTools::Execute(const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment, ZYN_SYS_FLAGS flag, void** process,
                            const char* outputFile, const char* workingDir)
{
    // The given entries replace the parent's environment as a whole; nothing is merged in.
    return UnixExecute(arguments, flag, process, outputFile, workingDir, &environment);
}

// Returns the child's exit code after waiting, 0 for a child started without waiting, and
// EXIT_NOT_STARTED when the start failed.
int ZynSystemTools::UnixExecute(const std::vector<std::string>& arguments, ZYN_SYS_FLAGS flag, void** process,
                                const char* outputFile, const char* workingDir,
                                const std::vector<std::string>* environment)
{
    const std::string command = CommandText(arguments);
    const bool quiet = command.find("TaskList") != std::string::npos;
    const auto start = std::chrono::steady_clock::now();
    // The sign selects progress lines and the amount is the limit: -30 and 30 both stop the child
    // after 30 seconds, but only -30 logs the running time. 0 sets no limit.
    int timeout = ZynOptionList::Int("SubProcessTimeoutInSeconds", 0);
    const bool progressLines = timeout < 0;
    if (timeout < 0)
        timeout = -timeout;
    // Cleared first, so the caller holds null when the start fails.
    if (process)
        *process = nullptr;

    pid_t pid = -1;
    const int error = Spawn(arguments, outputFile, workingDir, environment, pid);
    if (!quiet)
        gRoxLumen.DebugMessage("", "CreateProcess command is: " + command, "");
    if (error != 0)
    {
        const std::string message = "WinExecute: cannot start the program >" + command + "<";
        if (quiet)
            gRoxLumen.DebugMessage("", message, "");
        else
            gRoxLumen.SevereWarning(message, "");
        return EXIT_NOT_STARTED;
    }
    ChildProcess& child = gChildren.emplace_back();
    child.pid = pid;
    child.pidFd = OpenProcessDescriptor(pid);
    if (flag != ZYN_SYS_WAIT)
    {
        // The status is collected later, through GetProcessExitCode or TerminateProcess.
        if (process)
            *process = &child;
        return 0;
    }
    while (!WaitPeriod(child, 1000))
    {
        if (timeout < 1)
            continue;
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
                .count();
        if (progressLines)
            gFileLog << "WinExecute: subprocess runs for " << static_cast<long long>(elapsed) << " seconds."
                     << std::endl;
        // elapsed is cut to whole seconds and must exceed the limit, so a limit of 30 acts once 31
        // seconds have passed. The check comes about once a second.
        if (elapsed > timeout)
        {
            Kill(child);
            gRoxLumen.SevereWarning(std::string("WinExecute: Killed child process due to timeout after ") +
                                        Itoa(timeout) + " seconds.",
                                    "");
            // Reset only after the message has used the value. Kill has already collected the
            // child, so the next WaitPeriod ends the loop.
            timeout = 0;
        }
    }
    // Handed out after waiting too, so that the caller can still ask GetTermSignal.
    if (process)
        *process = &child;
    return child.exitCode;
}

int ZynSystemTools::ExecuteSystem(const std::string& command, const char* outputFile, ZYN_SYS_FLAGS flag)
{
    return RunWithTimeLines(command, [&]() { return Execute(command, flag, nullptr, outputFile); });
}

// Returns 0 on success and 1 on failure; a nonzero exit code of the script is not passed on.
int ZynSystemTools::ExecuteBatch(const std::string& command, ZYN_SYS_FLAGS flag)
{
    ++smBatchFileCounter;
    const std::string folder = MakePrivateFolder();
    const std::string base = folder + PathDelimStr() + Itoa(GetPID()) + "_" + Itoa(smBatchFileCounter);
    const std::string batchFile = base + ".bat";
    const std::string outputFile = base + ".log";

    // Every word of the command is quoted, so the shell runs it as it is written.
    std::string line;
    for (const std::string& word : SplitCommandLine(command))
        line += (line.empty() ? "" : " ") + ShellQuoted(word);
    // The > stays outside the quotes so that the shell sees a redirection. Only standard output is
    // redirected; errors go where this process sends its own.
    if (flag == ZYN_SYS_WAIT)
        line += " > " + ShellQuoted(outputFile);
    const bool written = !folder.empty() && WriteNewPrivateFile(batchFile, "#!/bin/sh\n" + line + "\n");
    const int executed =
        written ? RunWithTimeLines(batchFile,
                                   [&]() {
                                       // The script is an argument of the shell, so mode 0600
                                       // without execute permission is enough.
                                       return Execute(std::vector<std::string>{"/bin/sh", batchFile}, flag);
                                   })
                : EXIT_NOT_STARTED;
    if (executed != 0)
    {
        gRoxLumen.SevereWarning("Failure from batch execution >" + command + "< --- >" + batchFile + "<", "");
        // Nothing is removed on this path, so a script that was written is still there under the
        // name in the warning.
        return 1;
    }
    int result = 0;
    if (flag == ZYN_SYS_WAIT)
    {
        // The shell creates the output file even when the command prints nothing, so a missing
        // file counts as a failure.
        if (ZynFileTools::Exists(outputFile))
        {
            ZynFileTools::AppendFileToLog(outputFile, "@@ INFO    : Result of [" + command + "]", nullptr, "",
                                          0, 0);
            ZynFileTools::RemoveFile(outputFile);
        }
        else
            result = 1;
    }
    else
        Sleep(2, 0);
    // Without waiting, the shell opens the script after Execute has returned; the Sleep gives it
    // time for that before the name disappears.
    ZynFileTools::RemoveFile(batchFile);
    // rmdir takes only an empty folder, so the files have to go first.
    rmdir(folder.c_str());
    return result;
}

// Does not collect the status itself: the signal is known once a waiting run or GetProcessExitCode
// has done so. Gives 0 for an unknown handle, a running child, a normal exit and a child ended by
// Kill.
int ZynSystemTools::GetTermSignal(void* process)
{
    const ChildProcess* child = HandleToChild(process);
    return child && child->finished ? child->signal : 0;
}

int ZynSystemTools::GetProcessExitCode(void* process)
{
    ChildProcess* child = HandleToChild(process);
    if (!child)
    {
        gFileLog << ZynLog::Trace << "Process handling: Child status error." << std::endl;
        return EXIT_STATUS_ERROR;
    }
    gFileLog << ZynLog::Trace << "Process handling: Got status information." << std::endl;
    // Does not block, so callers may ask repeatedly; once the child has ended, the answer stays
    // the same.
    if (!Reap(*child, WNOHANG))
    {
        gFileLog << ZynLog::Trace << "Process handling: Child still running." << std::endl;
        return EXIT_STILL_ACTIVE;
    }
    gFileLog << ZynLog::Trace << "Process handling: Child has returned with code " << child->exitCode
             << std::endl;
    return child->exitCode;
}

void ZynSystemTools::TerminateProcess(void* process)
{
    // Does nothing for an unknown handle or a finished child. Otherwise it blocks until the child
    // is collected, and GetProcessExitCode then gives EXIT_TERMINATED.
    if (ChildProcess* child = HandleToChild(process))
        Kill(*child);
}
