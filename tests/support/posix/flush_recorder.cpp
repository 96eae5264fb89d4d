// The flushes of a test program on POSIX: the program's own fsync() and fdatasync() take the place
// of the C library's, note the file and pass the call on to the kernel. Linked only into a test
// program that uses a FlushRecorder.
#include "support/flush_recorder.h"

#include <climits>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

FlushRecorder* g_recorder = nullptr;

std::string PathOfDescriptor(int fd)
{
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    return std::string(target, length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace

void RecordFlush(int descriptor)
{
    if (g_recorder == nullptr)
        return;
    struct stat st {};
    g_recorder->flushes_.push_back(
        {PathOfDescriptor(descriptor), lstat(g_recorder->watchedPath_.c_str(), &st) == 0});
}

FlushRecorder::FlushRecorder(std::string watchedPath) : watchedPath_(std::move(watchedPath))
{
    g_recorder = this;
}

FlushRecorder::~FlushRecorder()
{
    g_recorder = nullptr;
}

extern "C" int fsync(int fd)
{
    RecordFlush(fd);
    return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    RecordFlush(fd);
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}
