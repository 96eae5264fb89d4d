#pragma once
// The settings file's bounded read, and atomic replacement of small files, for the settings file
// and its texture pictures, on the file system service.

#include "platform/file_system.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// How far a replacement goes before it counts as done.
enum class Durability {
    // Write a temporary file beside the target and rename it over the target: a killed process
    // leaves the old file or the new one.
    Rename,
    // The same, with the temporary file's data flushed to the disk before the rename, so that a
    // crash of the whole system cannot leave an empty or partial file under the target's name.
    FlushThenRename
};

// The largest settings file that is read: a real one holds a few kilobytes, so this is far above
// any, yet small enough that parsing a hostile file costs a fraction of a second.
constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;

// The settings file's bytes; nullopt when it does not exist. Anything but a regular file, a file
// larger than kMaxSettingsFileBytes and a file that cannot be read throw FileRefusedError, so a
// reader never mistakes them for a missing file (see ReadWholeFile).
std::optional<std::string> ReadSettingsFile(const std::string& path);

// Whether writing to the file (or creating it in its folder) is refused: the file or, for a new
// file, its folder lacks the owner's write permission or the process may not write there. Mode
// bits count even for root, as a read-only attribute would.
bool IsWriteProtected(const std::string& path);

// A new file's bytes already written beside its target under a temporary name, waiting to be
// renamed over the target.
struct StagedFile {
    std::string target;     // the real file, links followed
    std::string temporary;  // ".<name>.<pid>-<n>.tmp" in the target's folder
};

// Writes `bytes` to a fresh temporary file beside the target of `path` (links followed), with the
// existing file's permission bits (and owner, where allowed). nullopt when the target is
// write-protected, exists but is no regular file, or any step fails; nothing is left behind then.
std::optional<StagedFile> StageFile(const std::string& path, const std::string& bytes,
                                    Durability durability = Durability::Rename);
// Writes `bytes`, flushed to the disk, to a fresh temporary file of this user's own beside `path`
// itself, links not followed: installed, it replaces whatever is at `path`, a link included.
// nullopt when the folder is write-protected or any step fails.
std::optional<StagedFile> StageOwnFile(const std::string& path, const std::string& bytes);
// Renames the staged file over its target. False (the temporary still there) when that fails.
bool InstallStaged(const StagedFile& staged);
// Removes the temporary of a staged file that will not be installed.
void DiscardStaged(const StagedFile& staged);

// Whether `name` is the name of a temporary file that StageFile made for the file `targetName`.
bool IsTemporaryOf(const std::string& name, const std::string& targetName);
// Removes from `folder` the temporary files StageFile left for targets that `isOurTarget`
// accepts (by name) and that no writer can still be writing: made by a process that has ended,
// or older than an hour. A live writer's temporary stays. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& folder,
                           const std::function<bool(const std::string&)>& isOurTarget);

// Replaces the file's contents atomically: the file holds either its old bytes or `bytes`, at
// every moment and after a kill. Keeps the file's permission bits (and owner, where allowed) and
// writes through symbolic links to their target, creating the target a dangling link names. A
// missing folder (and its missing parents) is created first, with mode 0700. False, with the file
// untouched and no temporary file left behind, when the file is write-protected or any step fails
// (disk full, ...).
//
// Settings writes use Rename. Measured on ext4 for a 140-key file, a flush costs about ten times
// the rest of a write (about 8 ms against 0.7 ms), which would make the dialog's save of some 130
// keys take a second; without it the save takes about 0.1 s. A killed process still leaves the old
// file or the new one, and ext4 (auto_da_alloc, the default) writes a file renamed over another
// before it commits the rename, so even a system crash finds one or the other.
bool ReplaceFile(const std::string& path, const std::string& bytes,
                 Durability durability = Durability::Rename);
