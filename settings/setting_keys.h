#pragma once
// Every key of the sections System, Water, Pure, Scroll and LOGO as one declarative table: where
// it lives, how it is encoded, what the saver and the dialog each read when it is missing, and the
// range the dialog keeps it in.

#include "calendar/date_time.h"

#include <span>
#include <string>

class SettingsEdit;
class SettingsFile;
class SettingsReader;

enum class SettingType { String, Integer, Boolean, Date };
// The two readers of the settings file; they differ in some defaults.
enum class SettingReader { Saver, Dialog };

// What defaults depend on at the moment of reading.
struct DefaultContext {
    int screenHeight = 0;      // the primary screen's height in pixels
    std::string appDirectory;  // AppDirectory(), with its trailing '/'
};

enum class Setting {
    Title,
    DH,
    StartDate,
    AddOne,
    Lunar,
    Time,
    Week,
    TitleTop,
    NTop,
    StartEndTop,
    LtwTop,
    Mode,
    WaterDirectory,
    OnMouseClose,
    RandomPic,
    WaterRandomInterval,
    BKColor,
    RandomBk,
    PureRandomInterval,
    Scroll,
    RepeatDelay,
    ScrollDelay,
    Step,
    LogoLeft,
    LogoTop,
    LogoWidth,
    LogoHeight
};

// How one reader's default is made.
enum class DefaultKind {
    Fixed,            // number (integer, boolean), text (string) or date, as they stand
    ScreenFraction,   // screenHeight * number / denominator in 32-bit integers, multiply first
    AppDirectoryPath  // appDirectory followed by text
};

// One reader's default of one key.
struct SettingDefault {
    DefaultKind kind = DefaultKind::Fixed;
    int number = 0;
    int denominator = 1;
    const char* text = "";
    CalendarDate date{};
};

// The values the dialog's spin box offers for an integer key, and how far its arrows move. The
// saver applies no range: it uses what the file holds.
struct SettingRange {
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    // False for keys that no spin box edits.
    constexpr bool bounded() const { return minimum < maximum; }
    constexpr int clamp(int value) const
    {
        return value < minimum ? minimum : value > maximum ? maximum : value;
    }
};

// One key of the table.
struct SettingKeyInfo {
    Setting id;
    const char* section;
    const char* key;
    SettingType type;
    SettingDefault saverDefault;
    SettingDefault dialogDefault;
    SettingRange range{};

    const SettingDefault& DefaultFor(SettingReader reader) const
    {
        return reader == SettingReader::Saver ? saverDefault : dialogDefault;
    }
};

// Every key, in the order the dialog writes them section by section.
std::span<const SettingKeyInfo> AllSettingKeys();
const SettingKeyInfo& KeyInfo(Setting setting);

// The reader's default of a key; each asks for the key's own type.
std::string DefaultString(Setting setting, SettingReader reader, const DefaultContext& context);
int DefaultInteger(Setting setting, SettingReader reader, const DefaultContext& context);
bool DefaultBool(Setting setting, SettingReader reader, const DefaultContext& context);
DateTime DefaultDate(Setting setting, SettingReader reader, const DefaultContext& context);

// Typed reads of a key with the reader's default, from a file read once.
std::string ReadStringSetting(const SettingsReader& file, Setting setting, SettingReader reader,
                              const DefaultContext& context);
int ReadIntegerSetting(const SettingsReader& file, Setting setting, SettingReader reader,
                       const DefaultContext& context);
bool ReadBoolSetting(const SettingsReader& file, Setting setting, SettingReader reader,
                     const DefaultContext& context);
DateTime ReadDateSetting(const SettingsReader& file, Setting setting, SettingReader reader,
                         const DefaultContext& context);

// Typed writes of a key, into the file at once (SettingsFile) or into a save that is gathered
// first (SettingsEdit).
template <typename Writer>
void WriteStringSetting(Writer& writer, Setting setting, const std::string& value);
template <typename Writer>
void WriteIntegerSetting(Writer& writer, Setting setting, int value);
template <typename Writer>
void WriteBoolSetting(Writer& writer, Setting setting, bool value);
template <typename Writer>
void WriteDateSetting(Writer& writer, Setting setting, DateTime value);

// One reader's view of a settings file read once: every key with that reader's default.
class ReaderSettings {
public:
    ReaderSettings(const SettingsReader& file, SettingReader reader, DefaultContext context)
        : file_(file), reader_(reader), context_(std::move(context))
    {}

    std::string text(Setting key) const { return ReadStringSetting(file_, key, reader_, context_); }
    int integer(Setting key) const { return ReadIntegerSetting(file_, key, reader_, context_); }
    bool boolean(Setting key) const { return ReadBoolSetting(file_, key, reader_, context_); }
    DateTime date(Setting key) const { return ReadDateSetting(file_, key, reader_, context_); }

private:
    const SettingsReader& file_;
    SettingReader reader_;
    DefaultContext context_;
};
