#pragma once
// Every key of the sections System, Water, Pure, Scroll and LOGO as one declarative table: where
// it lives, the field of MainSettings it is read into and written from (and so its encoding), what
// a missing key means, and the range the dialog keeps it in. The saver and the settings dialog
// read and write every key through this table alone, so that the dialog shows what the saver shows
// and OK writes what the user saw. The look of a label-style section without keys is kept here
// too.

#include "calendar/date_time.h"
#include "label_style/label_style.h"
#include "settings/main_settings.h"

#include <span>
#include <string>
#include <variant>

class SettingsEdit;
class SettingsFile;
class SettingsReader;

// How a key is encoded, in the order of SettingField's alternatives.
enum class SettingType { String, Integer, Boolean, Date };

// The field a key is read into and written from; its type is the key's type.
using SettingField = std::variant<std::string MainSettings::*, int MainSettings::*,
                                  bool MainSettings::*, DateTime MainSettings::*>;

// What defaults depend on at the moment of reading.
struct DefaultContext {
    int screenHeight = 0;           // the primary screen's height in pixels
    std::string settingsDirectory;  // SettingsDirectory(), with its trailing '/'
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

// How a key's default is made.
enum class DefaultKind {
    Fixed,                 // number (integer, boolean), text (string) or date, as they stand
    ScreenFraction,        // screenHeight * number / denominator in 32-bit integers, multiply first
    SettingsDirectoryPath  // settingsDirectory followed by text
};

// The default of one key.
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
    SettingField field;
    SettingDefault missing;  // what a missing or unreadable value means, to every reader
    SettingRange range{};

    constexpr SettingType type() const { return static_cast<SettingType>(field.index()); }
};

// Every key, in the order the dialog writes them section by section.
std::span<const SettingKeyInfo> AllSettingKeys();
const SettingKeyInfo& KeyInfo(Setting setting);

// The default of a key; each asks for the key's own type.
std::string DefaultString(Setting setting, const DefaultContext& context);
int DefaultInteger(Setting setting, const DefaultContext& context);
bool DefaultBool(Setting setting, const DefaultContext& context);
DateTime DefaultDate(Setting setting, const DefaultContext& context);

// The range the dialog offers for an integer key. A top edge that follows the screen height also
// reaches down to the screen's bottom and up to its own default, so that on a small or a very
// large screen OK does not move a line the user never touched (1152 on a 1440-pixel screen).
SettingRange DialogRange(Setting setting, const DefaultContext& context);

// Every key read into its field, each missing or unreadable one as its default.
MainSettings ReadMainSettings(const SettingsReader& file, const DefaultContext& context);

// Typed reads of a key with its default, from a file read once.
std::string ReadStringSetting(const SettingsReader& file, Setting setting,
                              const DefaultContext& context);
int ReadIntegerSetting(const SettingsReader& file, Setting setting, const DefaultContext& context);
bool ReadBoolSetting(const SettingsReader& file, Setting setting, const DefaultContext& context);
DateTime ReadDateSetting(const SettingsReader& file, Setting setting,
                         const DefaultContext& context);

// The sections of the four label styles, in the order the dialog writes them.
std::span<const char* const> LabelStyleSections();
// The look of a label style whose section holds no keys: the fixed font (宋体, 48 points, black,
// no style) and the saver's classic effect, a shadow on every line and the texture switched on
// for all but the date range (StartEnd). A texture without its picture file draws nothing.
LabelStyle DefaultLabelStyle(const std::string& section);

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
// Writes a key from its field of `values`.
template <typename Writer>
void WriteMainSetting(Writer& writer, Setting setting, const MainSettings& values);
