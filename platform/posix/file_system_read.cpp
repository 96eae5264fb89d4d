// Bounded whole-file reads on POSIX: checked by stat before the open and by fstat after it,
// opened without blocking, read to at most one byte past the limit.
#include "platform/file_system.h"
#include "platform/posix/file_type.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void ThrowTooLarge(const std::string& path, std::size_t maxBytes)
{
    throw FileRefusedError(path, "it is larger than " + std::to_string(maxBytes) + " bytes",
                           Refusal::TooLarge);
}

[[noreturn]] void ThrowUnreadable(const std::string& path, int error)
{
    throw FileRefusedError(path, std::string("it cannot be read (") + std::strerror(error) + ")",
                           Refusal::Unreadable);
}

[[noreturn]] void ThrowLink(const std::string& path)
{
    throw FileRefusedError(path, "it is a symbolic link", Refusal::Link);
}

// Checks what a stat or an fstat found: a regular file within the limit (and the user's own).
void Check(const std::string& path, const struct stat& found, std::size_t maxBytes, bool own)
{
    if (own && S_ISLNK(found.st_mode))
        ThrowLink(path);
    if (const std::string reason = NotRegularReason(FileTypeOfMode(found.st_mode)); !reason.empty())
        throw FileRefusedError(path, reason, Refusal::NotRegular);
    if (static_cast<std::uintmax_t>(found.st_size) > maxBytes)
        ThrowTooLarge(path, maxBytes);
    if (own && found.st_uid != geteuid())
        throw FileRefusedError(path, "it belongs to another user", Refusal::OtherOwner);
}

}  // namespace

bool ReadWholeFileInto(const std::string& path, std::size_t maxBytes, FileOwner owner,
                       const ReadSink& sink)
{
    const bool own = owner == FileOwner::OwnOnly;
    struct stat st {};
    if ((own ? lstat(path.c_str(), &st) : stat(path.c_str(), &st)) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        ThrowUnreadable(path, errno);
    }
    Check(path, st, maxBytes, own);
    // O_NONBLOCK keeps a named pipe that takes the file's place from blocking the open.
    const int fd =
        open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (own ? O_NOFOLLOW : 0));
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        if (own && errno == ELOOP)
            ThrowLink(path);
        ThrowUnreadable(path, errno);
    }
    try {
        if (fstat(fd, &st) != 0)
            ThrowUnreadable(path, errno);
        Check(path, st, maxBytes, own);
        sink.reserve(static_cast<std::size_t>(st.st_size));
        // The file may grow while it is read: no more than one byte past the limit is read.
        std::size_t total = 0;
        char buffer[16384];
        for (;;) {
            const std::size_t want = std::min(sizeof buffer, maxBytes + 1 - total);
            const ssize_t n = read(fd, buffer, want);
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ThrowUnreadable(path, errno);
            }
            total += static_cast<std::size_t>(n);
            if (total > maxBytes)
                ThrowTooLarge(path, maxBytes);
            sink.append(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
        return true;
    } catch (...) {
        close(fd);
        throw;
    }
}
