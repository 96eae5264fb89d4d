/*
 * Gathers one save in memory. Every typed write becomes text handed to the IniDocument, and
 * WriteString turns the document's refusals into SettingsEncodingError or std::invalid_argument.
 * Side files are kept in two lists, those to write and those to remove. WriteSideFile and
 * RemoveSideFile each take the name out of the other list, so a name sits in at most one of them
 * and the last call decides.
 */
#include "settings/settings_edit.h"

#include "platform/regional_format.h"

#include <algorithm>

namespace {

// Shared by both encoding errors and the invalid-name refusal, e.g. key "Title" of section
// [System].
std::string KeyDescription(const std::string& section, const std::string& key)
{
    return "key \"" + key + "\" of section [" + section + "]";
}

}  // namespace

SettingsWriteError::SettingsWriteError(const std::string& path)
    : std::runtime_error("Unable to write to " + path), path_(path)
{}

SettingsWriteError::SettingsWriteError(const std::string& path, const std::string& reason,
                                       SettingsWriteFailure failure)
    : std::runtime_error("Unable to write to " + path + ": " + reason),
      path_(path),
      failure_(failure)
{}

SettingsEncodingError::SettingsEncodingError(const std::string& section, const std::string& key)
    : SettingsEncodingError(section, key,
                            "the text has characters without a code page 936 (GBK) form")
{}

SettingsEncodingError::SettingsEncodingError(const std::string& section, const std::string& key,
                                             const std::string& reason)
    : std::runtime_error("Cannot store the " + KeyDescription(section, key) + ": " + reason),
      section_(section),
      key_(key)
{}

SettingsEdit::SettingsEdit(std::string path, IniDocument document)
    : path_(std::move(path)), document_(std::move(document))
{}

void SettingsEdit::WriteString(const std::string& section, const std::string& key,
                               const std::string& value)
{
    // Only Written returns quietly; each refusal becomes an exception naming the key.
    switch (document_.Write(section, key, value)) {
    case IniWriteResult::Written:
        return;
    case IniWriteResult::NoFormInEncoding:
        throw SettingsEncodingError(section, key);
    case IniWriteResult::LineBreakInValue:
        throw SettingsEncodingError(section, key, "the text holds a line break");
    // A name that no file can hold is reported as std::invalid_argument, not as
    // SettingsEncodingError, so callers catching SettingsEncodingError do not catch it.
    case IniWriteResult::InvalidName:
        throw std::invalid_argument("no settings file can hold the " +
                                    KeyDescription(section, key));
    }
}

void SettingsEdit::WriteInteger(const std::string& section, const std::string& key, int value)
{
    // Integers, booleans and dates all pass through WriteString, so each gets the same checks and
    // exceptions as text.
    WriteString(section, key, std::to_string(value));
}

void SettingsEdit::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void SettingsEdit::WriteDate(const std::string& section, const std::string& key, DateTime value)
{
    WriteString(section, key, FormatStoredDate(value));
}

void SettingsEdit::WriteSideFile(const std::string& name, std::string bytes)
{
    // A write cancels an earlier removal of the same name.
    std::erase(removedSideFiles_, name);
    for (SideFile& file : sideFiles_)
        if (file.name == name) {
            file.bytes = std::move(bytes);
            return;
        }
    sideFiles_.push_back({name, std::move(bytes)});
}

void SettingsEdit::RemoveSideFile(const std::string& name)
{
    // A removal drops any bytes gathered for the name. The name is listed once, however often it
    // is removed.
    std::erase_if(sideFiles_, [&](const SideFile& file) { return file.name == name; });
    if (std::find(removedSideFiles_.begin(), removedSideFiles_.end(), name) ==
        removedSideFiles_.end())
        removedSideFiles_.push_back(name);
}
