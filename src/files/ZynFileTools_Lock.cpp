/*
 * Tests and clears the read-only state of files, opens, locks and closes raw descriptors, and
 * opens output streams. A handle from OpenFileHandle is passed to LockFileRange, UnlockFileRange
 * and finally CloseFileHandle. The result codes differ: locking and unlocking give 0 on success,
 * closing gives 1.
 */
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A lock on a byte range of an open file description, as the locks of one handle behave.
int SetRangeLock(int handle, short type, uint32_t offset, uint32_t length)
{
    // The zeroed structure matters: F_OFD_SETLK requires l_pid to be 0.
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    // A length of 0 reaches to the end of the file, however far it grows.
    lock.l_len = static_cast<off_t>(length);
    // The call does not wait; a conflicting lock makes it fail at once. Two separate opens of one
    // file conflict even within the same process.
    return ::fcntl(handle, F_OFD_SETLK, &lock);
}
} // namespace

int ZynFileTools::IsReadOnly(const std::string& path)
{
    if (!Exists(path))
    {
        gRoxLumen.Message("ZynFileTools::IsReadOnly - >" + path + "< does not exist");
        return 0;
    }
    struct stat status;
    if (!ZynFileSystem::Stat(path, status))
    {
        gRoxLumen.Message("ZynFileTools::IsReadOnly - GetFileAttributes(" + path + ") failed");
        return 0;
    }
    // Only the owner's write bit counts, not whether the running user may write: mode 0444 gives
    // 1, mode 0644 gives 0.
    return (status.st_mode & S_IWUSR) ? 0 : 1;
}

void ZynFileTools::UnsetReadOnly(const std::string& path)
{
    // A missing file also ends here, as IsReadOnly reports it and answers 0.
    if (!IsReadOnly(path))
        return;
    struct stat status;
    // The mask keeps the permission and special bits and drops the file type, so 0444 becomes
    // 0644.
    if (!ZynFileSystem::Stat(path, status) || ::chmod(path.c_str(), (status.st_mode & 07777) | S_IWUSR) != 0)
        gRoxLumen.SevereWarning("Failed to unset Read-Only flag on >" + path + "< (I)");
    if (IsReadOnly(path))
        gRoxLumen.SevereWarning("Failed to unset Read-Only flag on >" + path + "< (II)");
    else
        gRoxLumen.DebugMessage("", "Successfully unset Read-Only flag on >" + GetFileName(path) + "<");
}

int ZynFileTools::OpenFileHandle(const std::string& fileName, int mode)
{
    // Indexed by mode, hence the range check before its use. Modes 0 and 1 create or empty the
    // file, 2 and 4 only read, and 3 writes into an existing file without emptying it.
    static const int flags[] = {O_RDWR | O_CREAT | O_TRUNC, O_WRONLY | O_CREAT | O_TRUNC, O_RDONLY, O_WRONLY,
                                O_RDONLY};
    if (mode < 0 || mode > 4)
        return -1;
    // Mode 0 is a reading handle on a new file: it needs write access to be created and truncated.
    int fd = ::open(fileName.c_str(), flags[mode] | O_CLOEXEC, 0666);
    return fd < 0 ? -1 : fd;
}

int ZynFileTools::LockFileRange(int handle, uint32_t offset, uint32_t length)
{
    if (handle < 0)
        return 3;
    // A read-only descriptor can hold only a shared lock, since fcntl refuses a write lock on it.
    // Handles with write access get an exclusive one.
    int access = ::fcntl(handle, F_GETFL);
    short type = access >= 0 && (access & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
    return SetRangeLock(handle, type, offset, length) == 0 ? 0 : 3;
}

int ZynFileTools::UnlockFileRange(int handle, uint32_t offset, uint32_t length)
{
    if (handle < 0)
        return 2;
    return SetRangeLock(handle, F_UNLCK, offset, length) == 0 ? 0 : 2;
}

int ZynFileTools::CloseFileHandle(int handle)
{
    return handle >= 0 && ::close(handle) == 0 ? 1 : 0;
}

std::ofstream* ZynFileTools::OpenOutputStream(const std::string& path)
{
    // Opening with out alone would empty an existing file, so app is added to keep its content.
    auto mode = Exists(path) ? std::ios::out | std::ios::app : std::ios::out;
    auto* stream = new std::ofstream(path, mode);
    if (!stream->is_open())
    {
        delete stream;
        return nullptr;
    }
    return stream;
}

bool ZynFileTools::IsTrustedSettingsFile(const std::string& path)
{
    // lstat does not follow a symbolic link, so a link fails the S_ISREG test whatever it points
    // to. Mode 0644 passes for the owner, 0664 does not.
    struct stat status;
    if (path.empty() || ::lstat(path.c_str(), &status) != 0)
        return false;
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
