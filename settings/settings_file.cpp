/*
 * Gives the program typed access to single settings keys while keeping no state but the path. Each
 * read loads and parses the whole file anew through SettingsReader::Load, then looks up one key.
 * Each write opens its own SettingsTransaction, which locks and rereads the file, applies one edit
 * and commits. Two free functions let a caller test text before writing it.
 */
#include "settings/settings_file.h"

#include "platform/code_page_936.h"
#include "settings/settings_transaction.h"

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

SettingsReader SettingsFile::Contents() const
{
    return SettingsReader::Load(path_);
}

std::string SettingsFile::ReadString(const std::string& section, const std::string& key,
                                     const std::string& def) const
{
    // The temporary reader is dropped here, so a refused file's problem() never reaches the
    // caller; the default simply comes back.
    return Contents().ReadString(section, key, def);
}

int SettingsFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    return Contents().ReadInteger(section, key, def);
}

bool SettingsFile::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    return Contents().ReadBool(section, key, def);
}

DateTime SettingsFile::ReadDate(const std::string& section, const std::string& key,
                                DateTime def) const
{
    return Contents().ReadDate(section, key, def);
}

namespace {

// Every single write goes to the disk at once, in a transaction of its own, for callers that
// write a key now and then.
template <typename Write>
void WriteOnce(const std::string& path, Write write)
{
    SettingsTransaction transaction(path);
    // If the edit throws, Commit is skipped and the transaction is destroyed with nothing written.
    write(transaction.edit());
    transaction.Commit();
}

}  // namespace

void SettingsFile::WriteString(const std::string& section, const std::string& key,
                               const std::string& value)
{
    WriteOnce(path_, [&](SettingsEdit& edit) { edit.WriteString(section, key, value); });
}

void SettingsFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteOnce(path_, [&](SettingsEdit& edit) { edit.WriteInteger(section, key, value); });
}

void SettingsFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteOnce(path_, [&](SettingsEdit& edit) { edit.WriteBool(section, key, value); });
}

void SettingsFile::WriteDate(const std::string& section, const std::string& key, DateTime value)
{
    WriteOnce(path_, [&](SettingsEdit& edit) { edit.WriteDate(section, key, value); });
}

bool HasCodePage936Form(const std::string& utf8)
{
    return Utf8ToCodePage936(utf8).has_value();
}

bool IsStorableSettingText(const std::string& utf8)
{
    // A single CR or LF anywhere rules the text out, since either would break the value across
    // lines.
    return HasCodePage936Form(utf8) && utf8.find_first_of("\r\n") == std::string::npos;
}
