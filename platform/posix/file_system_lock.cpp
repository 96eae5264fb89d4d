// The lock file on POSIX: an exclusive flock() on a file opened without following a link.
#include "platform/file_system.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a lock file that exists could not be opened.
std::string OpenProblem(const std::string& lockPath, int error)
{
    struct stat st {};
    if (lstat(lockPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return "it is a symbolic link";
    return std::strerror(error);
}

}  // namespace

LockFileHandle::LockFileHandle(const std::string& path, bool mayCreate)
{
    int fd = -1;
    // O_NOFOLLOW: a link in place of the lock file must not make or lock a file elsewhere.
    if (mayCreate)
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    // A lock file another user made may be read-only to us; flock() works on any open file.
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        handle_ = fd;
        open_ = Open::Opened;
        return;
    }
    const int error = errno;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 && errno == ENOENT)
        return;
    open_ = Open::Unusable;
    problem_ = OpenProblem(path, error);
}

LockFileHandle::~LockFileHandle()
{
    // Closing the file releases the lock.
    if (handle_ >= 0)
        close(static_cast<int>(handle_));
}

LockFileHandle::Attempt LockFileHandle::tryLock()
{
    if (flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB) == 0)
        return Attempt::Locked;
    if (errno == EWOULDBLOCK || errno == EINTR)
        return Attempt::Busy;
    problem_ = std::strerror(errno);
    return Attempt::Failed;
}
