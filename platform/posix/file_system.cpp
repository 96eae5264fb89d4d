// The POSIX side of the file system: what is at a path, paths, folders, removal and renames,
// process liveness.
#include "platform/file_system.h"

#include "platform/posix/file_type.h"

#include <cerrno>
#include <climits>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed before a chain counts as a loop, as the kernel's own limit.
constexpr int kMaxLinkHops = 40;

}  // namespace

// Follow uses stat and so describes the link's target; otherwise lstat describes the link itself.
// A path that is missing or runs through a non-folder gives None, and any other failure gives
// Unknown, both with size and time 0.
FileFacts FactsOf(const std::string& path, Links links)
{
    struct stat st {};
    const int result = links == Links::Follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    if (result != 0)
        return {errno == ENOENT || errno == ENOTDIR ? FileType::None : FileType::Unknown, 0, 0};
    return {FileTypeOfMode(st.st_mode), static_cast<std::uintmax_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtime)};
}

bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Examples: "a/b/c" gives "a/b", "/x" gives "/", and "x" gives ".".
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

// Follows the chain one link at a time, so up to kMaxLinkHops + 1 lstat checks. A path that is not
// a link, or cannot be lstat'd, is returned as it stands. A relative target counts from the link's
// folder: "/a/l" pointing at "t" gives "/a/t".
std::optional<std::string> LinkTarget(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), target, sizeof target);
        // A length that fills the whole buffer may be cut short, so it is refused rather than
        // used.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
            return std::nullopt;
        const std::string next(target, static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : FolderOf(current) + "/" + next;
    }
    return std::nullopt;
}

// Needs both the owner's write bit and access(): root passes access() alone, so the mode bit is
// what keeps a read-only path untouched.
bool OwnerMayWrite(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0 &&
           access(path.c_str(), W_OK) == 0;
}

// Recurses up to a folder whose FolderOf is itself ("." or "/") and creates parents first, each
// with mode 0700.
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

bool RenameOver(const std::string& from, const std::string& to)
{
    return rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

// An fsync on the folder itself, as for a rename made inside it. A failed close also counts as
// failure.
bool SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    return (close(fd) == 0) && synced;
}

// A folder that cannot be opened gives an empty list, just as an empty folder does.
std::vector<std::string> NamesInFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

std::int64_t CurrentProcessId()
{
    return getpid();
}

// Signal 0 only probes. EPERM means the process exists but belongs to another user. The range
// check stops 0 and negative ids, which kill() takes as process groups, and keeps the pid_t cast
// from wrapping.
bool ProcessRuns(std::int64_t processId)
{
    if (processId <= 0 || processId > INT_MAX)
        return false;
    return kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}
