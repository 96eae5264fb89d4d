#pragma once
// A settings file read once: its text parsed a single time, then any number of typed reads under
// the same rules as SettingsFile's own. The saver reads everything it needs at its start through
// one of these, so a start costs one parse however many keys there are.

#include "calendar/date_time.h"
#include "settings/ini_document.h"

#include <string>

// The parsed contents of one settings file at the moment it was read.
class SettingsReader {
public:
    // An empty file: every read gives its default.
    SettingsReader() = default;
    SettingsReader(std::string path, IniDocument document);

    // The file as it is now. A missing file reads as empty, and so does one that is refused (no
    // regular file, larger than any settings file, unreadable): for a read the defaults apply,
    // and problem() says why. Finishes a save that was killed after it counted as done first.
    static SettingsReader Load(const std::string& path);

    // The file's path; side files (the texture pictures) are found beside it.
    const std::string& path() const { return path_; }
    // Why an existing file was not read, naming it, for the user; empty when it was read or
    // does not exist.
    const std::string& problem() const { return problem_; }

    // The stored text without surrounding blanks and one pair of enclosing quotes, at most
    // 2047 bytes, as UTF-8; the default when the key is missing.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // A signed decimal, or hexadecimal after "$", "0x" or "0X"; anything else gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    // An integer read with the default 1 or 0; non-zero is true.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    // A year-first date (2024/1/1, 2024-01-01) under any locale, or one in the user's regional
    // short date format as earlier versions wrote it; day only. An unreadable date is named on
    // stderr and gives the default.
    DateTime ReadDate(const std::string& section, const std::string& key, DateTime def) const;

private:
    std::string path_;
    IniDocument document_;
    std::string problem_;
};
