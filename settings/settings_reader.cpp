#include "settings/settings_reader.h"

#include "platform/app_directory.h"
#include "platform/regional_format.h"
#include "settings/file_replacement.h"
#include "settings/setting_integer.h"
#include "settings/settings_transaction.h"

SettingsReader::SettingsReader(std::string path, IniDocument document)
    : path_(std::move(path)), document_(std::move(document))
{}

SettingsReader SettingsReader::Load(const std::string& path)
{
    FinishInterruptedSave(path);
    try {
        if (auto bytes = ReadWholeFile(path))
            return SettingsReader(path, IniDocument::FromBytes(*bytes));
    } catch (const FileRefusedError& refused) {
        SettingsReader empty(path, IniDocument());
        empty.problem_ = "The settings file " + path + " is not used: " + refused.reason() +
                         ". Every setting has its default.";
        return empty;
    }
    return SettingsReader(path, IniDocument());
}

std::string SettingsReader::directory() const
{
    return DirectoryWithSeparator(path_);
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
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

DateTime SettingsReader::ReadDate(const std::string& section, const std::string& key,
                                  DateTime def) const
{
    const auto text = document_.Read(section, key);
    if (!text || text->empty())
        return def;
    return ParseShortDate(*text).value_or(def);
}
