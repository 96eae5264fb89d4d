#pragma once
// The program's settings file: typed reads and writes of single keys, each going to the file at
// the moment of the call, in the INI dialect and code page 936 bytes the settings have always used.

#include "calendar/date_time.h"
#include "settings/settings_edit.h"
#include "settings/settings_reader.h"

#include <string>

// The open settings file. Opening touches nothing on disk; a missing file, section or key reads
// as the caller's default, and every write replaces the file atomically under the file's lock, so
// writes of other programs in between are kept. A save of many keys at once goes through a
// SettingsTransaction instead.
class SettingsFile {
public:
    explicit SettingsFile(std::string path);

    const std::string& path() const { return path_; }

    // The whole file as it is now, parsed once, for many reads in a row.
    SettingsReader Contents() const;

    // Single reads, each of the file as it is at that moment.
    // The stored text without surrounding blanks and one pair of enclosing quotes, at most
    // 2047 bytes, as UTF-8; the default when the key is missing.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // A signed decimal, or hexadecimal after "$", "0x" or "0X"; anything else gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    // An integer read with the default 1 or 0; non-zero is true.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    // A stored date (year first under any locale, or the user's regional short date format that
    // earlier versions wrote), day only; anything else gives the default, and a value that is
    // there but unreadable is named on stderr.
    DateTime ReadDate(const std::string& section, const std::string& key, DateTime def) const;

    // Each write throws SettingsEncodingError for text without a code page 936 form and
    // SettingsWriteError when the file cannot be replaced (or is no regular file, or too large to
    // be a settings file); either way the file stays as it was.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    // The date alone, year first ("2004/10/2") under every locale.
    void WriteDate(const std::string& section, const std::string& key, DateTime value);

private:
    std::string path_;
};

// Whether UTF-8 text can be written to the settings file unchanged: every character has a code
// page 936 form. Lets a caller refuse text before it writes anything.
bool HasCodePage936Form(const std::string& utf8);
// Whether a value can be written and read back as it is: it has a code page 936 form and no line
// break. (Blanks around a value and enclosing quotes are stored but not read back, as always.)
bool IsStorableSettingText(const std::string& utf8);
