/*
 * Turns one settings file into an IniDocument once and answers typed lookups from it. Load first
 * finishes any interrupted save, then reads the bytes. A missing or refused file becomes an empty
 * document, and a refusal is recorded in problem_. Integer and bool reads fall back on the default
 * silently, while date reads also name an unreadable value on stderr.
 */
#include "settings/settings_reader.h"

#include "platform/regional_format.h"
#include "settings/file_replacement.h"
#include "settings/setting_integer.h"
#include "settings/settings_transaction.h"

#include <cstdio>
#include <system_error>

namespace {

// A date the reader cannot use would silently change the day counter; the user learns which file
// and key to correct.
void ReportUnreadableDate(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& text)
{
    std::fprintf(stderr,
                 "%s: the key \"%s\" of section [%s] holds \"%s\", which is no year-first date "
                 "like 2004/10/2 nor a date in this system's short date format (%s); the default "
                 "date is used.\n",
                 path.c_str(), key.c_str(), section.c_str(), text.c_str(),
                 FormatShortDate(EncodeDate(2004, 10, 2)).c_str());
    std::fflush(stderr);
}

}  // namespace

SettingsReader::SettingsReader(std::string path, IniDocument document)
    : path_(std::move(path)), document_(std::move(document))
{}

SettingsReader SettingsReader::Load(const std::string& path)
{
    // Done before reading, so the bytes read are all old or all new and never half of a killed
    // save.
    FinishInterruptedSave(path);
    try {
        if (auto bytes = ReadSettingsFile(path))
            return SettingsReader(path, IniDocument::FromBytes(*bytes));
    } catch (const FileRefusedError& refused) {
        SettingsReader empty(path, IniDocument());
        empty.problem_ = "The settings file " + path + " is not used: " + refused.reason() +
                         ". Every setting has its default.";
        return empty;
    }
    return SettingsReader(path, IniDocument());
}

std::string SettingsReader::ReadString(const std::string& section, const std::string& key,
                                       const std::string& def) const
{
    return document_.Read(section, key).value_or(def);
}

int SettingsReader::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    const auto text = document_.Read(section, key);
    if (!text)
        return def;
    return ParseSettingInteger(*text).value_or(def);
}

bool SettingsReader::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    // For example, with def true a stored 0 gives false, while a missing or unparsable value falls
    // back to 1 and gives true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

DateTime SettingsReader::ReadDate(const std::string& section, const std::string& key,
                                  DateTime def) const
{
    const auto text = document_.Read(section, key);
    // An empty value counts as missing: the default comes back with no report.
    if (!text || text->empty())
        return def;
    const std::optional<DateTime> date = ParseStoredDate(*text);
    if (!date)
        ReportUnreadableDate(path_, section, key, *text);
    return date.value_or(def);
}
