#include "settings/settings_transaction.h"

#include "platform/app_directory.h"
#include "settings/file_lock.h"
#include "settings/file_replacement.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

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

std::string JournalPath(const std::string& path)
{
    return Beside(path, ".journal");
}

std::string ResolvedTarget(const std::string& path)
{
    return LinkTarget(path).value_or(path);
}

// The files a save writes and a journal may name: the settings file and the texture pictures.
bool IsOurFile(const std::string& name, const std::string& settingsName)
{
    return name == settingsName || name.ends_with(".jpg");
}

// One rename a journal asks for, both names plain file names: the temporary lies beside the file
// that `target`, in the settings folder, leads to (through links, as a save writes).
struct JournalEntry {
    std::string temporary;
    std::string target;
};

// The journal's text: a header, then each temporary and its target, every field ended by a NUL
// (no file name holds one).
std::string JournalText(const std::vector<JournalEntry>& entries)
{
    std::string text(kJournalMagic);
    text += '\0';
    for (const JournalEntry& entry : entries) {
        text += entry.temporary;
        text += '\0';
        text += entry.target;
        text += '\0';
    }
    return text;
}

// The renames a journal asks for. Only plain names of our files are accepted, so a damaged or
// forged journal can rename nothing else, and nothing outside the settings folder.
std::vector<JournalEntry> ParseJournal(const std::string& text, const std::string& settingsName)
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
    std::vector<JournalEntry> entries;
    for (std::size_t i = 1; i < fields.size(); i += 2) {
        JournalEntry entry{fields[i], fields[i + 1]};
        if (!IsPlainFileName(entry.temporary) || !IsPlainFileName(entry.target) ||
            !IsOurFile(entry.target, settingsName))
            return {};
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool Exists(const std::string& path)
{
    const FileType type = FactsOf(path, Links::NoFollow).type;
    return type != FileType::None && type != FileType::Unknown;
}

// Renames one temporary a journal names over the file its target leads to, when it is still
// there and is a temporary of that very file.
void Install(const std::string& folder, const JournalEntry& entry)
{
    const std::optional<std::string> target = LinkTarget(folder + "/" + entry.target);
    if (!target || !IsTemporaryOf(entry.temporary, FileNameOf(*target)))
        return;
    const StagedFile staged{*target, FolderOf(*target) + "/" + entry.temporary};
    if (FactsOf(staged.temporary, Links::NoFollow).type == FileType::Regular)
        InstallStaged(staged);
}

// Under the lock: renames what the journal of the settings file at `path` names, as far as it is
// still there, then drops the journal. A rename that fails leaves its temporary to the
// stale-file removal. A journal that is a link, no regular file or another user's is no journal
// of this user's saves and is not followed.
void RollForward(const std::string& path)
{
    const std::string journal = JournalPath(path);
    std::optional<std::string> text;
    try {
        text = ReadWholeFile(journal, kMaxJournalBytes, FileOwner::OwnOnly);
    } catch (const FileRefusedError&) {
        return;
    }
    if (!text)
        return;
    const std::string folder = FolderOf(path);
    for (const JournalEntry& entry : ParseJournal(*text, FileNameOf(path)))
        Install(folder, entry);
    RemoveFile(journal);
}

// Removes the temporaries of saves whose writer is gone: those of the settings file, of its
// journal and of the texture pictures, beside the settings file and beside what it links to.
void RemoveStaleFiles(const std::string& path, const std::string& target)
{
    const std::string settingsName = FileNameOf(target);
    const std::string journalName = FileNameOf(JournalPath(path));
    const auto ours = [&](const std::string& name) {
        return IsOurFile(name, settingsName) || name == journalName;
    };
    RemoveStaleTemporaries(FolderOf(path), ours);
    if (FolderOf(target) != FolderOf(path))
        RemoveStaleTemporaries(FolderOf(target), ours);
}

// Why the save cannot go on with this lock, or nothing when it may: held, or no lock file in a
// folder where none may be made (the save then fails at its first file, naming it).
void RequireLock(const std::string& path, const FileLock& lock)
{
    switch (lock.state()) {
    case FileLock::State::Locked:
    case FileLock::State::Missing:
        return;
    case FileLock::State::Busy:
        throw SettingsWriteError(
            path, "another program keeps the settings file locked (" + SettingsLockPath(path) + ")",
            SettingsWriteFailure::LockBusy);
    case FileLock::State::Unusable:
        throw SettingsWriteError(
            path,
            "its lock file " + SettingsLockPath(path) + " cannot be locked: " + lock.problem(),
            SettingsWriteFailure::LockUnusable);
    }
}

// Flushes the folders that hold the temporaries, so that a journal found after a power cut finds
// them too.
bool SyncFoldersOf(const std::vector<StagedFile>& files)
{
    std::vector<std::string> folders;
    for (const StagedFile& file : files)
        if (std::find(folders.begin(), folders.end(), FolderOf(file.temporary)) == folders.end())
            folders.push_back(FolderOf(file.temporary));
    return std::all_of(folders.begin(), folders.end(), SyncFolder);
}

}  // namespace

std::string SettingsLockPath(const std::string& path)
{
    return Beside(path, ".lock");
}

std::unique_ptr<FileLock> LockSettingsFile(const std::string& path, std::chrono::milliseconds wait)
{
    const std::string lockPath = SettingsLockPath(path);
    // A per-user settings folder comes into being with the first save, lock file first.
    CreateMissingFolders(FolderOf(lockPath));
    auto lock = std::make_unique<FileLock>(lockPath, wait, !IsWriteProtected(lockPath));
    if (lock->state() == FileLock::State::Unusable)
        RequireLock(path, *lock);
    return lock;
}

SettingsTransaction::SettingsTransaction(const std::string& path)
    : SettingsTransaction(path, LockSettingsFile(path, kWriterWait))
{}

SettingsTransaction::SettingsTransaction(const std::string& path, std::unique_ptr<FileLock> lock)
    : lock_(std::move(lock))
{
    RequireLock(path, *lock_);
    IniDocument document;
    try {
        if (lock_->locked()) {
            RollForward(path);
            RemoveStaleFiles(path, ResolvedTarget(path));
        }
        // An existing file that cannot be read must not be replaced by one holding only the new
        // keys, nor may a named pipe or a device be written over.
        if (const std::optional<std::string> bytes = ReadSettingsFile(path))
            document = IniDocument::FromBytes(*bytes);
    } catch (const FileRefusedError& refused) {
        throw SettingsWriteError(path, refused.reason());
    }
    edit_.emplace(path, std::move(document));
}

SettingsTransaction::~SettingsTransaction() = default;

void SettingsTransaction::Commit()
{
    // A file that no reader would read again is not written.
    const std::string settings = edit_->document().ToBytes();
    if (settings.size() > kMaxSettingsFileBytes)
        throw SettingsWriteError(edit_->path(), "the settings would grow larger than " +
                                                    std::to_string(kMaxSettingsFileBytes) +
                                                    " bytes, far more than a settings file holds");
    // One file is replaced by one rename; more need the journal to count as one step. A journal
    // that may outlive a power cut must find every file it names whole, so then each is flushed
    // to the disk first (for a single file the rename alone is enough, see ReplaceFile).
    const bool journalled = !edit_->sideFiles().empty();
    const Durability durability = journalled ? Durability::FlushThenRename : Durability::Rename;

    // Everything is written under temporary names first; any failure here leaves every target as
    // it was.
    std::vector<StagedFile> staged;
    std::vector<JournalEntry> entries;
    const auto discardAll = [&] {
        for (const StagedFile& file : staged)
            DiscardStaged(file);
    };
    const auto stage = [&](const std::string& name, const std::string& bytes) {
        const std::string path = DirectoryWithSeparator(edit_->path()) + name;
        std::optional<StagedFile> file = StageFile(path, bytes, durability);
        if (!file) {
            discardAll();
            throw SettingsWriteError(path);
        }
        entries.push_back({FileNameOf(file->temporary), name});
        staged.push_back(std::move(*file));
    };
    // The journal names side files by their names in the settings folder.
    for (const SideFile& side : edit_->sideFiles())
        if (!IsPlainFileName(side.name))
            throw std::invalid_argument("a side file lies beside the settings file: " + side.name);
    for (const SideFile& side : edit_->sideFiles())
        stage(side.name, side.bytes);
    stage(FileNameOf(edit_->path()), settings);

    if (!journalled) {
        if (!InstallStaged(staged.front())) {
            discardAll();
            throw SettingsWriteError(edit_->path());
        }
        if (const std::optional<std::string> failed = RemoveSideFiles())
            throw SettingsWriteError(*failed, "the file could not be removed");
        return;
    }
    // The journal is always a new file of this user's own: whatever lies under its name, a link
    // included, is replaced and never written through.
    const std::string journalPath = JournalPath(edit_->path());
    std::optional<StagedFile> journal;
    if (SyncFoldersOf(staged))
        journal = StageOwnFile(journalPath, JournalText(entries));
    const bool installed = journal && InstallStaged(*journal);
    if (!installed || !SyncFolder(FolderOf(journalPath))) {
        if (installed)
            RemoveFile(journalPath);
        else if (journal)
            DiscardStaged(*journal);
        discardAll();
        throw SettingsWriteError(edit_->path());
    }
    // From here on the save counts as done. A rename that fails now (the disk gave out) leaves
    // the journal, so the next save or reader tries it again.
    std::optional<std::string> failed;
    for (const StagedFile& file : staged)
        if (!InstallStaged(file) && !failed)
            failed = file.target;
    if (failed)
        throw SettingsWriteError(*failed);
    RemoveFile(journalPath);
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
        const std::string path = DirectoryWithSeparator(edit_->path()) + name;
        if (!RemoveFile(path) && Exists(path) && !failed)
            failed = path;
    }
    return failed;
}

void FinishInterruptedSave(const std::string& settingsPath)
{
    if (!Exists(JournalPath(settingsPath)))
        return;
    const std::string lockPath = SettingsLockPath(settingsPath);
    const FileLock lock(lockPath, kReaderWait, !IsWriteProtected(lockPath));
    if (lock.locked())
        RollForward(settingsPath);
}
