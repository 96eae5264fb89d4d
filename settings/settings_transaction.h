#pragma once
// A save of the settings file as one transaction: read under a lock, changed in memory, and
// written at once together with its texture pictures, all or nothing.

#include "settings/settings_edit.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

class FileLock;

// The lock file of the settings file at `path`: beside it, in the settings folder.
std::string SettingsLockPath(const std::string& path);

// Takes the lock of the settings file at `path`, waiting at most `wait`, and makes a missing
// settings folder first. The result may still be busy (FileLock::tryAgain() tries once more);
// a lock file that cannot be locked at all throws SettingsWriteError naming it.
std::unique_ptr<FileLock> LockSettingsFile(const std::string& path, std::chrono::milliseconds wait);

// One read-modify-write of the settings file. While it lives, it holds the file's lock, so other
// programs' saves wait and no write of theirs is lost. Commit() replaces the settings file once
// and every side file with it: a save killed at any moment leaves the old files or the new ones.
//
// How: every new file is first written under a temporary name beside its target. With more than
// one file, the temporaries are flushed to the disk, and a journal naming each temporary and its
// target is flushed and renamed into place, its folder flushed too (the moment the save counts as
// done); then the temporaries are renamed over their targets and the journal is removed. Whoever
// finds a journal next (a save, or a reader of the file) finishes those renames first;
// temporaries without a journal belong to a save that never got that far and are removed. The
// journal holds plain file names of the settings folder only, and only this user's own journal,
// a regular file, is followed.
class SettingsTransaction {
public:
    // Takes the lock (waiting a few seconds at most), finishes an interrupted save, removes the
    // temporaries of killed saves, and reads the file. Throws SettingsWriteError naming the file
    // when it cannot be read, is no regular file, is too large, or stays locked, or when its lock
    // file cannot be locked.
    explicit SettingsTransaction(const std::string& path);
    // The same with the lock already taken by LockSettingsFile(); throws as above when it is not
    // held.
    SettingsTransaction(const std::string& path, std::unique_ptr<FileLock> lock);
    ~SettingsTransaction();
    SettingsTransaction(const SettingsTransaction&) = delete;
    SettingsTransaction& operator=(const SettingsTransaction&) = delete;

    // The changes to make; nothing reaches the disk before Commit().
    SettingsEdit& edit() { return *edit_; }

    // Writes the settings file and its side files, then removes the side files the edit removes.
    // Throws SettingsWriteError naming the first file that could not be written; every file is
    // then as it was before. A side file that cannot be removed is named the same way, after the
    // rest was written.
    void Commit();

private:
    // Removes the edit's removed side files; the first that stays, if any.
    std::optional<std::string> RemoveSideFiles() const;

    std::unique_ptr<FileLock> lock_;
    std::optional<SettingsEdit> edit_;
};

// Finishes a save that was killed after it counted as done, so that a reader sees the new files
// and not a mix. Costs one stat() when there is nothing to finish; does nothing when the lock
// cannot be had at once or the folder cannot be written.
void FinishInterruptedSave(const std::string& settingsPath);
