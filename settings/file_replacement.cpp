#include "settings/file_replacement.h"

#include "platform/app_directory.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed before a chain counts as a loop, as the kernel's own limit.
constexpr int kMaxLinkHops = 40;
// A temporary file this old belongs to no writer that is still writing it: a save takes a
// fraction of a second.
constexpr std::time_t kStaleSeconds = 3600;

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Creates an unused hidden temporary file beside `target`. open() with mode 0666 lets the umask
// decide a new file's permissions, as for any file the user creates.
int CreateTemporary(const std::string& target, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    const std::string prefix = FolderOf(target) + "/." + FileNameOf(target) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = prefix + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives the new file the old one's owner. Only a privileged process may; any other keeps its own
// ownership, which is what a rewrite by that user would have produced anyway.
void KeepOwner(int fd, const struct stat& old)
{
    if (fchown(fd, old.st_uid, old.st_gid) != 0)
        return;
}

// Why a file of this type is not read, or empty for a regular file.
std::string NotRegularReason(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISFIFO(mode))
        return "it is a named pipe (FIFO), not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    if (S_ISDIR(mode))
        return "it is a folder, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

[[noreturn]] void ThrowTooLarge(const std::string& path, std::size_t maxBytes)
{
    throw FileRefusedError(path, "it is larger than " + std::to_string(maxBytes) +
                                     " bytes, far more than a settings file holds");
}

[[noreturn]] void ThrowUnreadable(const std::string& path, int error)
{
    throw FileRefusedError(path, std::string("it cannot be read (") + std::strerror(error) + ")");
}

// Checks what an open or a stat found: a regular file within the limit.
void CheckReadable(const std::string& path, const struct stat& st, std::size_t maxBytes)
{
    if (const std::string reason = NotRegularReason(st.st_mode); !reason.empty())
        throw FileRefusedError(path, reason);
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        ThrowTooLarge(path, maxBytes);
}

bool IsDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Splits ".<target>.<pid>-<n>.tmp" into the target's name and the writer's process id.
bool ParseTemporaryName(std::string_view name, std::string& target, pid_t& pid)
{
    constexpr std::string_view suffix = ".tmp";
    if (name.size() < 2 + suffix.size() || name.front() != '.' || !name.ends_with(suffix))
        return false;
    name = name.substr(1, name.size() - 1 - suffix.size());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    const std::string_view stamp = name.substr(dot + 1);
    const std::size_t dash = stamp.find('-');
    if (dash == std::string_view::npos || !IsDigits(stamp.substr(0, dash)) ||
        !IsDigits(stamp.substr(dash + 1)))
        return false;
    long long id = 0;
    if (std::from_chars(stamp.data(), stamp.data() + dash, id).ec != std::errc() || id <= 0 ||
        id > INT_MAX)
        return false;
    target = name.substr(0, dot);
    pid = static_cast<pid_t>(id);
    return true;
}

bool ProcessRuns(pid_t pid)
{
    return kill(pid, 0) == 0 || errno == EPERM;
}

// Writes `bytes` to a fresh temporary file beside `target`, with the permission bits and owner of
// `old` when the target exists.
std::optional<StagedFile> StageAt(const std::string& target, const std::string& bytes,
                                  Durability durability, const struct stat* old)
{
    StagedFile staged{target, {}};
    const int fd = CreateTemporary(target, staged.temporary);
    if (fd < 0)
        return std::nullopt;
    bool ok = true;
    if (old) {
        ok = fchmod(fd, old->st_mode & 07777) == 0;
        if (ok && (old->st_uid != geteuid() || old->st_gid != getegid()))
            KeepOwner(fd, *old);
    }
    ok = ok && WriteAll(fd, bytes);
    if (ok && durability == Durability::FlushThenRename)
        ok = fdatasync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (!ok) {
        DiscardStaged(staged);
        return std::nullopt;
    }
    return staged;
}

}  // namespace

bool CreateMissingFolders(const std::string& folder)
{
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (errno != ENOENT)
        return false;
    const std::string parent = FolderOf(folder);
    if (parent != folder && !CreateMissingFolders(parent))
        return false;
    // A read-only parent stays untouched, for root too, as a read-only file does.
    if (!OwnerMayWrite(parent))
        return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

FileRefusedError::FileRefusedError(const std::string& path, const std::string& reason)
    : std::runtime_error(path + ": " + reason), path_(path), reason_(reason)
{}

namespace {

// Whose file may be read.
enum class Reading {
    AnyFile,  // whatever the path leads to, links followed
    OwnFile   // the effective user's own file, never through a link
};

// Reads a regular file of at most maxBytes; nullopt when it does not exist. The type (and owner)
// is checked before the open, so that no device is ever opened, and again on the open file, in
// case the name was swapped in between. O_NONBLOCK keeps a named pipe that appears in that moment
// from blocking the open.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes,
                                           Reading reading)
{
    const bool own = reading == Reading::OwnFile;
    const auto check = [&](const struct stat& found) {
        if (own && S_ISLNK(found.st_mode))
            throw FileRefusedError(path, "it is a symbolic link");
        CheckReadable(path, found, maxBytes);
        if (own && found.st_uid != geteuid())
            throw FileRefusedError(path, "it belongs to another user");
    };
    struct stat st {};
    if ((own ? lstat(path.c_str(), &st) : stat(path.c_str(), &st)) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        ThrowUnreadable(path, errno);
    }
    check(st);
    const int fd =
        open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (own ? O_NOFOLLOW : 0));
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        if (own && errno == ELOOP)
            throw FileRefusedError(path, "it is a symbolic link");
        ThrowUnreadable(path, errno);
    }
    try {
        if (fstat(fd, &st) != 0)
            ThrowUnreadable(path, errno);
        check(st);
        // The file may grow while it is read: no more than one byte past the limit is read.
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[16384];
        for (;;) {
            const std::size_t want = std::min(sizeof buffer, maxBytes + 1 - bytes.size());
            const ssize_t n = read(fd, buffer, want);
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ThrowUnreadable(path, errno);
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
            if (bytes.size() > maxBytes)
                ThrowTooLarge(path, maxBytes);
        }
        close(fd);
        return bytes;
    } catch (...) {
        close(fd);
        throw;
    }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes)
{
    return ReadRegularFile(path, maxBytes, Reading::AnyFile);
}

std::optional<std::string> ReadOwnFile(const std::string& path, std::size_t maxBytes)
{
    return ReadRegularFile(path, maxBytes, Reading::OwnFile);
}

bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool IsRegularFileNoLink(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    return (close(fd) == 0) && synced;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> LinkTarget(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
            return std::nullopt;
        const std::string next(target, static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : FolderOf(current) + "/" + next;
    }
    return std::nullopt;
}

bool IsWriteProtected(const std::string& path)
{
    const std::optional<std::string> target = LinkTarget(path);
    if (!target)
        return true;
    struct stat st {};
    if (stat(target->c_str(), &st) == 0 && !OwnerMayWrite(*target))
        return true;
    // Replacing a file, like creating one, needs a writable folder.
    return !OwnerMayWrite(FolderOf(*target));
}

std::optional<StagedFile> StageFile(const std::string& path, const std::string& bytes,
                                    Durability durability)
{
    // A per-user settings folder comes into being with the first file saved into it; the folder a
    // link points into is never made up.
    if (!CreateMissingFolders(FolderOf(path)))
        return std::nullopt;
    const std::optional<std::string> target = LinkTarget(path);
    if (!target || IsWriteProtected(*target))
        return std::nullopt;
    struct stat old {};
    const bool existed = stat(target->c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return std::nullopt;

    return StageAt(*target, bytes, durability, existed ? &old : nullptr);
}

std::optional<StagedFile> StageOwnFile(const std::string& path, const std::string& bytes)
{
    if (!OwnerMayWrite(FolderOf(path)))
        return std::nullopt;
    return StageAt(path, bytes, Durability::FlushThenRename, nullptr);
}

bool InstallStaged(const StagedFile& staged)
{
    return rename(staged.temporary.c_str(), staged.target.c_str()) == 0;
}

void DiscardStaged(const StagedFile& staged)
{
    unlink(staged.temporary.c_str());
}

bool IsTemporaryOf(const std::string& name, const std::string& targetName)
{
    std::string target;
    pid_t pid = 0;
    return ParseTemporaryName(name, target, pid) && target == targetName;
}

int RemoveStaleTemporaries(const std::string& folder,
                           const std::function<bool(const std::string&)>& isOurTarget)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        std::string target;
        pid_t pid = 0;
        if (!ParseTemporaryName(entry->d_name, target, pid) || !isOurTarget(target))
            continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (ProcessRuns(pid) && now - st.st_mtime < kStaleSeconds)
            continue;
        if (unlink(path.c_str()) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, Durability durability)
{
    const std::optional<StagedFile> staged = StageFile(path, bytes, durability);
    if (!staged)
        return false;
    if (InstallStaged(*staged))
        return true;
    DiscardStaged(*staged);
    return false;
}
