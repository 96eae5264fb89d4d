#include "settings/settings_transaction.h"

#include "settings/file_lock.h"
#include "settings/file_replacement.h"

#include <cerrno>
#include <chrono>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// How long a save waits for another program's save; far more than one takes.
constexpr auto kWriterWait = 10s;
// How long a reader waits to finish an interrupted save before it reads what is there.
constexpr auto kReaderWait = 2s;

constexpr std::string_view kJournalMagic = "tarnik-settings-journal";
// A journal names a handful of files; anything longer is no journal of ours.
constexpr std::size_t kMaxJournalBytes = 64 * 1024;

// The lock file and the journal sit beside the settings file's path as the program names it (in
// its own folder), never beside what a link points to: a link to /dev/zero must not make a file
// in /dev.
std::string Beside(const std::string& path, const char* suffix)
{
    return FolderOf(path) + "/." + FileNameOf(path) + suffix;
}

std::string LockPath(const std::string& path)
{
    return Beside(path, ".lock");
}

std::string JournalPath(const std::string& path)
{
    return Beside(path, ".journal");
}

std::string ResolvedTarget(const std::string& path)
{
    return LinkTarget(path).value_or(path);
}

// The journal's text: a header, then each temporary and its target, every field ended by a NUL
// (no path holds one).
std::string JournalText(const std::vector<StagedFile>& files)
{
    std::string text(kJournalMagic);
    text += '\0';
    for (const StagedFile& file : files) {
        text += file.temporary;
        text += '\0';
        text += file.target;
        text += '\0';
    }
    return text;
}

// The renames a journal asks for. Only a temporary of StageFile's naming for its own target in
// the same folder is accepted, so a damaged or forged journal can rename nothing else.
std::vector<StagedFile> ParseJournal(const std::string& text)
{
    std::vector<std::string> fields;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        if (end == std::string::npos)
            return {};
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (fields.empty() || fields.front() != kJournalMagic || fields.size() % 2 != 1)
        return {};
    std::vector<StagedFile> files;
    for (std::size_t i = 1; i < fields.size(); i += 2) {
        StagedFile file{fields[i + 1], fields[i]};
        if (FolderOf(file.temporary) != FolderOf(file.target) ||
            !IsTemporaryOf(FileNameOf(file.temporary), FileNameOf(file.target)))
            return {};
        files.push_back(std::move(file));
    }
    return files;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Under the lock: renames what the journal of the settings file at `path` names, as far as it is
// still there, then drops the journal. A rename that fails leaves its temporary to the
// stale-file removal.
void RollForward(const std::string& path)
{
    const std::string journal = JournalPath(path);
    std::optional<std::string> text;
    try {
        text = ReadWholeFile(journal, kMaxJournalBytes);
    } catch (const FileRefusedError&) {
    }
    if (!text)
        return;
    for (const StagedFile& file : ParseJournal(*text))
        if (Exists(file.temporary))
            InstallStaged(file);
    unlink(journal.c_str());
}

// Removes the temporaries of saves whose writer is gone: those of the settings file, of its
// journal and of the texture pictures, beside the settings file and beside what it links to.
void RemoveStaleFiles(const std::string& path, const std::string& target)
{
    const std::string settingsName = FileNameOf(target);
    const std::string journalName = FileNameOf(JournalPath(path));
    const auto ours = [&](const std::string& name) {
        return name == settingsName || name == journalName || name.ends_with(".jpg");
    };
    RemoveStaleTemporaries(FolderOf(path), ours);
    if (FolderOf(target) != FolderOf(path))
        RemoveStaleTemporaries(FolderOf(target), ours);
}

}  // namespace

SettingsTransaction::SettingsTransaction(const std::string& path)
{
    const std::string lockPath = LockPath(path);
    // A per-user settings folder comes into being with the first save, lock file first.
    CreateMissingFolders(FolderOf(lockPath));
    lock_ = std::make_unique<FileLock>(lockPath, kWriterWait, !IsWriteProtected(lockPath));
    // Without a lock file the folder cannot be written either, and the save fails there with a
    // plain message; a lock that another program keeps is worth saying so.
    if (lock_->hasLockFile() && !lock_->locked())
        throw SettingsWriteError(path, "another program keeps the settings file locked");
    IniDocument document;
    try {
        if (lock_->locked()) {
            RollForward(path);
            RemoveStaleFiles(path, ResolvedTarget(path));
        }
        // An existing file that cannot be read must not be replaced by one holding only the new
        // keys, nor may a named pipe or a device be written over.
        if (const std::optional<std::string> bytes = ReadWholeFile(path))
            document = IniDocument::FromBytes(*bytes);
    } catch (const FileRefusedError& refused) {
        throw SettingsWriteError(path, refused.reason());
    }
    edit_.emplace(path, std::move(document));
}

SettingsTransaction::~SettingsTransaction() = default;

void SettingsTransaction::Commit()
{
    // Everything is written under temporary names first; any failure here leaves every target as
    // it was.
    std::vector<StagedFile> staged;
    const auto discardAll = [&] {
        for (const StagedFile& file : staged)
            DiscardStaged(file);
    };
    const auto stage = [&](const std::string& path, const std::string& bytes) {
        std::optional<StagedFile> file = StageFile(path, bytes);
        if (!file) {
            discardAll();
            throw SettingsWriteError(path);
        }
        staged.push_back(std::move(*file));
    };
    // A file that no reader would read again is not written.
    const std::string settings = edit_->document().ToBytes();
    if (settings.size() > kMaxSettingsFileBytes)
        throw SettingsWriteError(edit_->path(), "the settings would grow larger than " +
                                                    std::to_string(kMaxSettingsFileBytes) +
                                                    " bytes, far more than a settings file holds");
    for (const SideFile& side : edit_->sideFiles())
        stage(edit_->directory() + side.name, side.bytes);
    stage(edit_->path(), settings);

    // One file is replaced by one rename; more need the journal to count as one step.
    const bool journalled = staged.size() > 1;
    if (journalled) {
        std::optional<StagedFile> journal =
            StageFile(JournalPath(edit_->path()), JournalText(staged));
        if (!journal || !InstallStaged(*journal)) {
            if (journal)
                DiscardStaged(*journal);
            discardAll();
            throw SettingsWriteError(edit_->path());
        }
    }
    if (!journalled) {
        if (!InstallStaged(staged.front())) {
            discardAll();
            throw SettingsWriteError(edit_->path());
        }
        if (const std::optional<std::string> failed = RemoveSideFiles())
            throw SettingsWriteError(*failed, "the file could not be removed");
        return;
    }
    // From here on the save counts as done. A rename that fails now (the disk gave out) leaves
    // the journal, so the next save or reader tries it again.
    std::optional<std::string> failed;
    for (const StagedFile& file : staged)
        if (!InstallStaged(file) && !failed)
            failed = file.target;
    if (failed)
        throw SettingsWriteError(*failed);
    unlink(JournalPath(edit_->path()).c_str());
    if (const std::optional<std::string> removal = RemoveSideFiles())
        throw SettingsWriteError(*removal, "the file could not be removed");
}

std::optional<std::string> SettingsTransaction::RemoveSideFiles() const
{
    // Removed once the new settings are in place: the settings written with a removal no longer
    // ask for the file (a cleared texture is written switched off), so a save killed before this
    // point leaves a file that nothing shows.
    std::optional<std::string> failed;
    for (const std::string& name : edit_->removedSideFiles()) {
        const std::string path = edit_->directory() + name;
        if (unlink(path.c_str()) != 0 && errno != ENOENT && !failed)
            failed = path;
    }
    return failed;
}

void FinishInterruptedSave(const std::string& settingsPath)
{
    if (!Exists(JournalPath(settingsPath)))
        return;
    const std::string lockPath = LockPath(settingsPath);
    const FileLock lock(lockPath, kReaderWait, !IsWriteProtected(lockPath));
    if (lock.locked())
        RollForward(settingsPath);
}
