/*
 * Saves small files atomically: bytes go into a hidden temporary file beside the target, which is
 * then renamed over the target. ReplaceFile runs StageFile and then InstallStaged, and calls
 * DiscardStaged to remove the temporary when the rename fails. StageFile follows links to the real
 * target and refuses targets it cannot replace before StageAt picks a name, while StageOwnFile
 * skips the link step. Temporary names have the form ".<target>.<pid>-<n>.tmp", and
 * ParseTemporaryName reads that form back so IsTemporaryOf and RemoveStaleTemporaries can
 * recognise them.
 */
#include "settings/file_replacement.h"

#include <atomic>
#include <charconv>
#include <climits>
#include <ctime>

namespace {

// A temporary file this old belongs to no writer that is still writing it: a save takes a
// fraction of a second.
constexpr std::int64_t kStaleSeconds = 3600;

bool IsDigits(std::string_view text)
{
    // Empty text counts as no digits, so a name such as ".a.-1.tmp", with nothing before the dash,
    // is rejected.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Splits ".<target>.<pid>-<n>.tmp" into the target's name and the writer's process id.
bool ParseTemporaryName(std::string_view name, std::string& target, std::int64_t& pid)
{
    constexpr std::string_view suffix = ".tmp";
    // Six bytes is the least that can hold a leading dot, at least one character and ".tmp".
    if (name.size() < 2 + suffix.size() || name.front() != '.' || !name.ends_with(suffix))
        return false;
    // Drops the leading dot and ".tmp": ".settings.ini.42-7.tmp" becomes "settings.ini.42-7".
    name = name.substr(1, name.size() - 1 - suffix.size());
    // The last dot is taken so a target name with dots of its own keeps them: the example splits
    // into "settings.ini" and "42-7".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    const std::string_view stamp = name.substr(dot + 1);
    const std::size_t dash = stamp.find('-');
    if (dash == std::string_view::npos || !IsDigits(stamp.substr(0, dash)) ||
        !IsDigits(stamp.substr(dash + 1)))
        return false;
    long long id = 0;
    // Only the digits before the dash are parsed; they are all digits already, so from_chars fails
    // only when they overflow long long. A pid of 0 or one above INT_MAX is refused as well.
    if (std::from_chars(stamp.data(), stamp.data() + dash, id).ec != std::errc() || id <= 0 ||
        id > INT_MAX)
        return false;
    target = name.substr(0, dot);
    pid = id;
    return true;
}

// Writes `bytes` to a fresh hidden temporary file beside `target`, with the permission bits and
// owner of the existing target when `keepPermissions`.
std::optional<StagedFile> StageAt(const std::string& target, const std::string& bytes,
                                  Durability durability, bool keepPermissions)
{
    // Shared by every call in the process; the atomic increment gives concurrent callers different
    // numbers, and the pid keeps apart the names of different processes.
    static std::atomic<unsigned> counter{0};
    const std::string prefix = FolderOf(target) + "/." + FileNameOf(target) + ".";
    const bool flush = durability == Durability::FlushThenRename;
    // A taken name moves on to the next counter value, but any other write failure stops the
    // search at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        StagedFile staged{target, prefix + std::to_string(CurrentProcessId()) + "-" +
                                      std::to_string(counter++) + ".tmp"};
        switch (WriteNewFile(staged.temporary, bytes, keepPermissions ? &target : nullptr, flush)) {
        case NewFile::Written:
            return staged;
        case NewFile::NameTaken:
            continue;
        case NewFile::Failed:
            return std::nullopt;
        }
    }
    // All 100 names tried were taken.
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadSettingsFile(const std::string& path)
{
    try {
        return ReadWholeFile(path, kMaxSettingsFileBytes);
    } catch (const FileRefusedError& refused) {
        // Only a TooLarge refusal is rethrown with the wording about settings files; every other
        // refusal passes through unchanged.
        if (refused.refusal() != Refusal::TooLarge)
            throw;
        throw FileRefusedError(path, refused.reason() + ", far more than a settings file holds",
                               Refusal::TooLarge);
    }
}

bool IsWriteProtected(const std::string& path)
{
    const std::optional<std::string> target = LinkTarget(path);
    // A path whose link target cannot be resolved counts as protected.
    if (!target)
        return true;
    const FileType type = FactsOf(*target, Links::Follow).type;
    // Only an existing file's own permission is checked here; a missing one (None or Unknown)
    // falls through to the folder check.
    if (type != FileType::None && type != FileType::Unknown && !OwnerMayWrite(*target))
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
    // IsWriteProtected resolves the link of an already resolved target a second time.
    if (!target || IsWriteProtected(*target))
        return std::nullopt;
    const FileType type = FactsOf(*target, Links::Follow).type;
    // Whether the target exists decides whether StageAt copies its permission bits and owner;
    // Unknown counts as absent.
    const bool existed = type != FileType::None && type != FileType::Unknown;
    // An existing folder, link or device at the target is never replaced.
    if (existed && type != FileType::Regular)
        return std::nullopt;

    return StageAt(*target, bytes, durability, existed);
}

std::optional<StagedFile> StageOwnFile(const std::string& path, const std::string& bytes)
{
    // Links are not followed here, so only the folder that holds `path` itself must be writable.
    if (!OwnerMayWrite(FolderOf(path)))
        return std::nullopt;
    return StageAt(path, bytes, Durability::FlushThenRename, false);
}

bool InstallStaged(const StagedFile& staged)
{
    return RenameOver(staged.temporary, staged.target);
}

void DiscardStaged(const StagedFile& staged)
{
    RemoveFile(staged.temporary);
}

bool IsTemporaryOf(const std::string& name, const std::string& targetName)
{
    std::string target;
    std::int64_t pid = 0;
    return ParseTemporaryName(name, target, pid) && target == targetName;
}

int RemoveStaleTemporaries(const std::string& folder,
                           const std::function<bool(const std::string&)>& isOurTarget)
{
    const std::int64_t now = std::time(nullptr);
    int removed = 0;
    for (const std::string& name : NamesInFolder(folder)) {
        std::string target;
        std::int64_t pid = 0;
        if (!ParseTemporaryName(name, target, pid) || !isOurTarget(target))
            continue;
        const std::string path = folder + "/" + name;
        // Not following links means a link that carries a temporary's name is skipped, and its
        // target is never removed.
        const FileFacts facts = FactsOf(path, Links::NoFollow);
        if (facts.type != FileType::Regular)
            continue;
        // Kept only while both hold: with pid 42 running and the file 30 minutes old it stays; two
        // hours old it goes even if 42 still runs, as another process may have reused that pid.
        if (ProcessRuns(pid) && now - facts.modifiedSeconds < kStaleSeconds)
            continue;
        if (RemoveFile(path))
            ++removed;
    }
    return removed;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, Durability durability)
{
    const std::optional<StagedFile> staged = StageFile(path, bytes, durability);
    if (!staged)
        return false;
    if (InstallStaged(*staged))
        return true;
    // Removes the temporary left behind by a failed rename, so a false result leaves no stray
    // file.
    DiscardStaged(*staged);
    return false;
}
