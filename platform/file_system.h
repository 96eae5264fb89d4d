#pragma once
// The file system as the settings and the pictures use it: bounded whole-file reads that never
// block or open a device, new files written beside their targets and renamed over them, folders
// flushed to the disk, an advisory lock on a lock file, folder creation, the owner-write test,
// folder listings, removal, and whether a process still runs. Paths are the program's own
// (UTF-8); no type of the operating system appears here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// What is at a path.
enum class FileType {
    None,     // nothing: no such file, or a part of the path is no folder
    Unknown,  // something that cannot be examined (no permission to look, ...)
    Regular,
    Folder,
    Link,  // a symbolic link, seen only where links are not followed
    Pipe,
    Device,
    Socket,
    Other
};

// Whether a path's last symbolic link is followed.
enum class Links { Follow, NoFollow };

// What a look at a path found: its type, and for a file its size and the time of its last change
// (seconds since 1970).
struct FileFacts {
    FileType type = FileType::None;
    std::uintmax_t size = 0;
    std::int64_t modifiedSeconds = 0;
};
FileFacts FactsOf(const std::string& path, Links links);

// Why a refused file is no regular file, in words for the user; empty for a regular file.
std::string NotRegularReason(FileType type);

// Why a file that exists is not read.
enum class Refusal {
    NotRegular,  // a named pipe, a device, a folder, ...
    TooLarge,
    Unreadable,
    Link,        // a symbolic link where only the user's own file is read
    OtherOwner,  // another user's file where only the user's own file is read
};

// A file that exists but is not read. what() is "<path>: <reason>".
class FileRefusedError : public std::runtime_error {
public:
    FileRefusedError(const std::string& path, const std::string& reason, Refusal refusal);
    const std::string& path() const { return path_; }
    // Why, in words for the user: "it is a named pipe (FIFO), not a regular file".
    const std::string& reason() const { return reason_; }
    Refusal refusal() const { return refusal_; }

private:
    std::string path_;
    std::string reason_;
    Refusal refusal_;
};

// Whose file a read accepts.
enum class FileOwner {
    Anyone,  // whatever the path leads to, links followed
    OwnOnly  // a regular file of the effective user's own, never reached through a symbolic link
};

// Where a bounded read puts the bytes: told once how large the file is when opened, then handed
// its bytes in order.
struct ReadSink {
    std::function<void(std::size_t)> reserve;
    std::function<void(const char*, std::size_t)> append;
};

// Reads a regular file of at most maxBytes into `sink`; false when nothing is at the path. The
// type (and owner) is checked before the open, so that no device is ever opened, and again on the
// open file, in case the name was swapped in between; a named pipe that appears in that moment
// does not block the open. Anything but a regular file, a file larger than maxBytes (also one that
// grows past it while it is read) and a file that cannot be read throw FileRefusedError, so a
// caller never mistakes them for a missing file.
bool ReadWholeFileInto(const std::string& path, std::size_t maxBytes, FileOwner owner,
                       const ReadSink& sink);
// The same into a string; nullopt when nothing is at the path.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes,
                                         FileOwner owner = FileOwner::Anyone);

// Whether `name` is a plain file name: not empty, no folder separator, neither "." nor "..".
// Such a name, taken from a file, can only name a file in the folder it is joined to.
bool IsPlainFileName(const std::string& name);
// The folder of a path, without a trailing separator ("." for a bare name).
std::string FolderOf(const std::string& path);
// The last component of a path.
std::string FileNameOf(const std::string& path);

// Where a write of `path` lands: the path itself, or, through any chain of symbolic links, the
// file the last link names (a relative link taken from the link's folder), whether that file
// exists yet or not. nullopt for a loop or an overlong chain.
std::optional<std::string> LinkTarget(const std::string& path);

// Whether a save may write the file or folder at `path`: its owner's write bit is set and this
// process may write it. The write bit counts even for root, as a read-only attribute would, so
// the folder chosen for the settings is always one a save then accepts.
bool OwnerMayWrite(const std::string& path);

// Creates the folder and every missing parent, each with mode 0700 as the XDG rules ask of a new
// configuration folder; a read-only parent stays untouched, for root too. True when the folder is
// there afterwards.
bool CreateMissingFolders(const std::string& folder);

// How the creation of a new file ended.
enum class NewFile {
    Written,
    NameTaken,  // something is at the path already; nothing was changed
    Failed      // any other failure; nothing is left at the path
};
// Creates the file at `path`, which must not exist yet, and writes `bytes` into it. A new file
// gets the permissions a file the user creates gets; given `permissionsOf`, an existing file,
// it gets that file's permission bits (and owner, where allowed) instead. With `flush` the data
// reaches the disk before this returns.
NewFile WriteNewFile(const std::string& path, const std::string& bytes,
                     const std::string* permissionsOf, bool flush);
// Renames `from` over `to` in one step: `to` holds its old file or the new one at every moment.
bool RenameOver(const std::string& from, const std::string& to);
// Removes the file (a link itself, not what it names); true when it was removed.
bool RemoveFile(const std::string& path);
// Flushes a folder's entries to the disk, so that files created or renamed in it stay after a
// power cut. False when that fails.
bool SyncFolder(const std::string& folder);

// The names in a folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> NamesInFolder(const std::string& folder);

// This process's id.
std::int64_t CurrentProcessId();
// Whether a process with this id runs (one of another user's counts).
bool ProcessRuns(std::int64_t processId);

// An exclusive advisory lock on a lock file, held until the object goes away; the system releases
// it when the process ends, even when killed.
class LockFileHandle {
public:
    // How opening the lock file went.
    enum class Open {
        Opened,
        Missing,  // no lock file, and none was made
        Unusable  // a lock file is there but cannot be opened (a symbolic link, ...)
    };
    // How one attempt to lock went.
    enum class Attempt { Locked, Busy, Failed };

    // Opens the lock file, making it first when it is missing and `mayCreate`; a symbolic link in
    // its place is never followed. A lock file another user made opens even when it is read-only
    // to this user.
    LockFileHandle(const std::string& path, bool mayCreate);
    ~LockFileHandle();
    LockFileHandle(const LockFileHandle&) = delete;
    LockFileHandle& operator=(const LockFileHandle&) = delete;

    Open open() const { return open_; }
    // Tries once, without waiting, to take the lock of an opened lock file.
    Attempt tryLock();
    // Why the lock file cannot be opened or locked, in words for the user; empty otherwise.
    const std::string& problem() const { return problem_; }

private:
    std::intptr_t handle_ = -1;
    Open open_ = Open::Missing;
    std::string problem_;
};
