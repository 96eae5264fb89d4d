#include "settings/file_lock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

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

FileLock::FileLock(const std::string& lockPath, std::chrono::milliseconds wait, bool mayCreate)
{
    // O_NOFOLLOW: a link in place of the lock file must not make or lock a file elsewhere.
    if (mayCreate)
        fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    // A lock file another user made may be read-only to us; flock() works on any open file.
    if (fd_ < 0)
        fd_ = open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        // Only a lock file that is not there at all lets a save go on without the lock: then no
        // other program can hold it either, and a folder where it could not be made takes no
        // other file. One that is there but cannot be locked would leave saves unordered.
        const int error = errno;
        struct stat st {};
        if (lstat(lockPath.c_str(), &st) != 0 && errno == ENOENT)
            return;
        state_ = State::Unusable;
        problem_ = OpenProblem(lockPath, error);
        return;
    }
    // Polling keeps the wait bounded: a writer stopped in the middle of a save (SIGSTOP, a
    // debugger) must not hang every other program for good.
    state_ = State::Busy;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::microseconds(200);
    while (!tryAgain() && state_ == State::Busy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

FileLock::~FileLock()
{
    // Closing the file releases the lock.
    if (fd_ >= 0)
        close(fd_);
}

bool FileLock::tryAgain()
{
    if (state_ != State::Busy)
        return locked();
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Locked;
        return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
        state_ = State::Unusable;
        problem_ = std::strerror(errno);
    }
    return false;
}
