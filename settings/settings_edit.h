#pragma once
// Typed writes into a settings file's text held in memory, and the side files that go with it: a
// whole save is gathered here first and reaches the disk at once (SettingsTransaction).

#include "calendar/date_time.h"
#include "settings/ini_document.h"

#include <stdexcept>
#include <string>
#include <vector>

// Why a save did not happen, where a caller words it for the user itself.
enum class SettingsWriteFailure {
    Unwritable,   // a file could not be written (read-only, no regular file, disk full, ...)
    LockBusy,     // another program kept the settings file's lock through the whole wait
    LockUnusable  // the lock file is there but cannot be locked (a symbolic link, ...)
};

// A write of the settings file did not reach the disk; the file is left as it was.
class SettingsWriteError : public std::runtime_error {
public:
    // "Unable to write to <path>".
    explicit SettingsWriteError(const std::string& path);
    // "Unable to write to <path>: <reason>", when the reason is known and helps the user.
    SettingsWriteError(const std::string& path, const std::string& reason,
                       SettingsWriteFailure failure = SettingsWriteFailure::Unwritable);
    // The path of the file that could not be written.
    const std::string& path() const { return path_; }
    SettingsWriteFailure failure() const { return failure_; }

private:
    std::string path_;
    SettingsWriteFailure failure_ = SettingsWriteFailure::Unwritable;
};

// A text to be written has no code page 936 form, so the file could not hold it faithfully
// (or holds a line break, which would split its line).
class SettingsEncodingError : public std::runtime_error {
public:
    SettingsEncodingError(const std::string& section, const std::string& key);
    // The same refusal for another reason the file could not hold the text as given.
    SettingsEncodingError(const std::string& section, const std::string& key,
                          const std::string& reason);
    const std::string& section() const { return section_; }
    const std::string& key() const { return key_; }

private:
    std::string section_;
    std::string key_;
};

// A file written beside the settings file together with it: a texture picture.
struct SideFile {
    std::string name;  // in the settings file's folder, e.g. "Title.jpg"
    std::string bytes;
};

// The changes of one save: the settings text with every typed write applied in the order made,
// and the side files to write. Nothing here touches the disk.
class SettingsEdit {
public:
    // The settings file at `path` as `document` holds it.
    SettingsEdit(std::string path, IniDocument document);

    const std::string& path() const { return path_; }
    // The text with every write so far.
    const IniDocument& document() const { return document_; }
    const std::vector<SideFile>& sideFiles() const { return sideFiles_; }
    // The side files the save removes, by name.
    const std::vector<std::string>& removedSideFiles() const { return removedSideFiles_; }

    // Each throws SettingsEncodingError for text the file cannot hold; the text stays as it was.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    // The date alone, year first ("2004/10/2") under every locale.
    void WriteDate(const std::string& section, const std::string& key, DateTime value);
    // Sets the bytes of a side file; a second write of the same name replaces the first.
    void WriteSideFile(const std::string& name, std::string bytes);
    // Removes a side file with the save (a texture picture the user cleared); the last of a write
    // and a removal of the same name counts.
    void RemoveSideFile(const std::string& name);

private:
    std::string path_;
    IniDocument document_;
    std::vector<SideFile> sideFiles_;
    std::vector<std::string> removedSideFiles_;
};
