/*
 * Builds the key table and answers every question about a key from it: its entry by enumerator,
 * its default for a given screen and settings directory, its dialog range, and its typed read and
 * write. A read works out the default first and then asks the SettingsReader with it, so a missing
 * key and a present key go through the same call. Each default and each typed write first checks,
 * through Checked, that the key's field has the type asked for. ReadMainSettings and
 * WriteMainSetting walk the field variant, so a key's type picks its read or write without a
 * switch.
 */
#include "settings/setting_keys.h"

#include "settings/settings_edit.h"
#include "settings/settings_file.h"
#include "settings/settings_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <variant>

namespace {

// Fixed defaults keep denominator 1, so NumberOf returns number unchanged; the text and the date
// stay empty unless the helper sets them.
constexpr SettingDefault Fixed(int number)
{
    return {DefaultKind::Fixed, number, 1, "", {}};
}

constexpr SettingDefault FixedText(const char* text)
{
    return {DefaultKind::Fixed, 0, 1, text, {}};
}

constexpr SettingDefault FixedDate(int year, int month, int day)
{
    return {DefaultKind::Fixed, 0, 1, "", {year, month, day}};
}

// ScreenFraction(3, 20) read on a 1440-pixel screen gives 1440 × 3 ÷ 20 = 216 (ScreenShare).
constexpr SettingDefault ScreenFraction(int numerator, int denominator)
{
    return {DefaultKind::ScreenFraction, numerator, denominator, "", {}};
}

// The default is the settings directory with the suffix appended; the directory's trailing '/'
// supplies the separator.
constexpr SettingDefault InSettingsDirectory(const char* suffix)
{
    return {DefaultKind::SettingsDirectoryPath, 0, 1, suffix, {}};
}

// The ranges of the dialog's spin boxes.
constexpr SettingRange kLineTop{100, 1000, 20};
constexpr SettingRange kLogoPlace{1, 2000, 20};
// Used by the Pure interval and RepeatDelay. The Water interval has no range, so its
// SettingRange{} is not bounded() (0 < 0 is false).
constexpr SettingRange kSeconds{2, 60, 1};

using enum Setting;
using enum SettingType;
using M = MainSettings;

// Section by section in the order the dialog writes them; within System the order of a file the
// dialog writes first. The saver reads "lunar", "time" and "week": names compare without case.
// Each default is the one the saver has always shown, so a file written by another version means
// what it meant, and a missing key shows the same in the saver and in the dialog.
constexpr std::array kKeys = {
    SettingKeyInfo{Title, "System", "Title", &M::title, FixedText("Tarnik工作室成立至今")},
    SettingKeyInfo{DH, "System", "DH", &M::dayPrefix, FixedText("第")},
    SettingKeyInfo{StartDate, "System", "StartDate", &M::startDate, FixedDate(2004, 10, 2)},
    SettingKeyInfo{AddOne, "System", "ADDONE", &M::addOne, Fixed(0)},
    SettingKeyInfo{Lunar, "System", "Lunar", &M::lunar, Fixed(1)},
    SettingKeyInfo{Time, "System", "Time", &M::time, Fixed(1)},
    SettingKeyInfo{Week, "System", "Week", &M::week, Fixed(1)},
    SettingKeyInfo{TitleTop, "System", "Title_top", &M::titleTop, ScreenFraction(3, 20), kLineTop},
    SettingKeyInfo{NTop, "System", "N_top", &M::nTop, ScreenFraction(2, 5), kLineTop},
    SettingKeyInfo{StartEndTop, "System", "StartEnd", &M::startEndTop, ScreenFraction(17, 25),
                   kLineTop},
    SettingKeyInfo{LtwTop, "System", "LTW", &M::ltwTop, ScreenFraction(4, 5), kLineTop},
    SettingKeyInfo{Mode, "System", "Mode", &M::mode, Fixed(0)},
    SettingKeyInfo{WaterDirectory, "Water", "WaterDirectory", &M::waterDirectory,
                   InSettingsDirectory("pic")},
    SettingKeyInfo{OnMouseClose, "Water", "OnMouseClose", &M::onMouseClose, Fixed(1)},
    SettingKeyInfo{RandomPic, "Water", "Random_pic", &M::randomPicture, Fixed(0)},
    SettingKeyInfo{WaterRandomInterval, "Water", "Random_Inteval", &M::pictureInterval, Fixed(60)},
    SettingKeyInfo{BKColor, "Pure", "BKColor", &M::bkColor, Fixed(15780518)},
    SettingKeyInfo{RandomBk, "Pure", "Random_bk", &M::randomColour, Fixed(0)},
    SettingKeyInfo{PureRandomInterval, "Pure", "Random_Inteval", &M::colourInterval, Fixed(10),
                   kSeconds},
    SettingKeyInfo{Scroll, "Scroll", "Scroll", &M::scroll, Fixed(1)},
    SettingKeyInfo{RepeatDelay, "Scroll", "RepeatDelay", &M::repeatDelay, Fixed(5), kSeconds},
    SettingKeyInfo{ScrollDelay, "Scroll", "ScrollDelay", &M::scrollDelay, Fixed(60), {5, 200, 5}},
    SettingKeyInfo{Step, "Scroll", "Step", &M::step, Fixed(1), {1, 3, 1}},
    SettingKeyInfo{LogoLeft, "LOGO", "Left", &M::logoLeft, Fixed(30), kLogoPlace},
    SettingKeyInfo{LogoTop, "LOGO", "Top", &M::logoTop, Fixed(30), kLogoPlace},
    SettingKeyInfo{LogoWidth, "LOGO", "Width", &M::logoWidth, Fixed(30), {5, 1000, 20}},
    SettingKeyInfo{LogoHeight, "LOGO", "Height", &M::logoHeight, Fixed(30), {1, 1000, 20}},
};

// The label-style sections, and which of them show a texture unless their section says otherwise.
constexpr std::array<const char*, 4> kStyleSections = {"Title", "N", "StartEnd", "Week"};
// DefaultLabelStyle compares a section's contents with this name, so StartEnd is the only section
// that starts with its texture off.
constexpr const char* kUntexturedSection = "StartEnd";

// The table is indexed by the enumerator, so each entry must sit at its own value.
constexpr bool TableFollowsEnum()
{
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (static_cast<std::size_t>(kKeys[i].id) != i)
            return false;
    return true;
}
// Checked at compile time; with it, KeyInfo can index by the enumerator's value instead of
// searching the table.
static_assert(TableFollowsEnum());
// Together with the check above, this means the last enumerator, LogoHeight, has an entry, so no
// key at the end of the enumeration is left out of the table.
static_assert(kKeys.size() == static_cast<std::size_t>(LogoHeight) + 1);

// Two keys on one field would save one value twice and lose the other.
constexpr bool EachKeyHasAFieldOfItsOwn()
{
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        for (std::size_t j = i + 1; j < kKeys.size(); ++j)
            if (kKeys[i].field == kKeys[j].field)
                return false;
    return true;
}
// Two variants compare equal only when they hold the same alternative and the same member pointer,
// so only keys naming the same field of the same type match.
static_assert(EachKeyHasAFieldOfItsOwn());

// Every default and every typed write passes through here. Asking DefaultBool of an integer key,
// or writing a string into a date key, throws std::invalid_argument naming section/key, e.g.
// "setting System/Mode is read or written as the wrong type".
const SettingKeyInfo& Checked(Setting setting, SettingType type)
{
    const SettingKeyInfo& info = KeyInfo(setting);
    if (info.type() != type)
        throw std::invalid_argument(std::string("setting ") + info.section + "/" + info.key +
                                    " is read or written as the wrong type");
    return info;
}

// Screen height × numerator ÷ denominator, multiplied first in 32 bits and truncated, as the
// layout arithmetic does everywhere.
int ScreenShare(int height, int numerator, int denominator)
{
    // The product is formed in unsigned 32 bits and taken as a signed 32-bit value before
    // dividing, so the division truncates toward zero. LtwTop on a 1440-pixel screen is 5760 / 5 =
    // 1152. StartEnd on 1080 pixels is 18360 / 25 = 734 (734.4 truncated).
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(height) *
                                                   static_cast<std::uint32_t>(numerator));
    return product / denominator;
}

// Only ScreenFraction depends on the context. Every other kind returns number as stored, which is
// 0 for text and date defaults.
int NumberOf(const SettingDefault& def, const DefaultContext& context)
{
    if (def.kind == DefaultKind::ScreenFraction)
        return ScreenShare(context.screenHeight, def.number, def.denominator);
    return def.number;
}

// A key's read and write by the type of its field.
void ReadInto(std::string& field, const SettingsReader& file, Setting setting,
              const DefaultContext& context)
{
    field = ReadStringSetting(file, setting, context);
}

void ReadInto(int& field, const SettingsReader& file, Setting setting,
              const DefaultContext& context)
{
    field = ReadIntegerSetting(file, setting, context);
}

void ReadInto(bool& field, const SettingsReader& file, Setting setting,
              const DefaultContext& context)
{
    field = ReadBoolSetting(file, setting, context);
}

void ReadInto(DateTime& field, const SettingsReader& file, Setting setting,
              const DefaultContext& context)
{
    field = ReadDateSetting(file, setting, context);
}

// The writes are templates, so one set serves both writers; overload resolution on the field's
// exact type picks the typed write.
template <typename Writer>
void WriteFrom(Writer& writer, Setting setting, const std::string& field)
{
    WriteStringSetting(writer, setting, field);
}

template <typename Writer>
void WriteFrom(Writer& writer, Setting setting, int field)
{
    WriteIntegerSetting(writer, setting, field);
}

template <typename Writer>
void WriteFrom(Writer& writer, Setting setting, bool field)
{
    WriteBoolSetting(writer, setting, field);
}

template <typename Writer>
void WriteFrom(Writer& writer, Setting setting, DateTime field)
{
    WriteDateSetting(writer, setting, field);
}

}  // namespace

std::span<const SettingKeyInfo> AllSettingKeys()
{
    // The span views the static table, so it stays valid for the whole run.
    return kKeys;
}

const SettingKeyInfo& KeyInfo(Setting setting)
{
    // at() throws std::out_of_range for a value outside the enumeration. The static_asserts above
    // make every enumerator's index its own entry.
    return kKeys.at(static_cast<std::size_t>(setting));
}

std::string DefaultString(Setting setting, const DefaultContext& context)
{
    // For WaterDirectory, whose default is SettingsDirectoryPath, this gives
    // context.settingsDirectory followed by "pic". Every other string key returns its fixed text.
    const SettingDefault& def = Checked(setting, String).missing;
    if (def.kind == DefaultKind::SettingsDirectoryPath)
        return context.settingsDirectory + def.text;
    return def.text;
}

int DefaultInteger(Setting setting, const DefaultContext& context)
{
    return NumberOf(Checked(setting, Integer).missing, context);
}

bool DefaultBool(Setting setting, const DefaultContext& context)
{
    // A boolean default is held as 0 or 1 in number; any non-zero value counts as true.
    return NumberOf(Checked(setting, Boolean).missing, context) != 0;
}

// The date default ignores the context and is encoded from the table's year, month and day on each
// call: 2004, 10, 2 for StartDate.
DateTime DefaultDate(Setting setting, const DefaultContext&)
{
    const CalendarDate date = Checked(setting, Date).missing.date;
    return EncodeDate(date.year, date.month, date.day);
}

SettingRange DialogRange(Setting setting, const DefaultContext& context)
{
    // Checked makes this throw for any non-integer key.
    const SettingKeyInfo& info = Checked(setting, Integer);
    SettingRange range = info.range;
    // Only the four line tops follow the screen. With height 600, TitleTop's default is 600 × 3 ÷
    // 20 = 90, so its range becomes 90..1000. With height 1440, LtwTop's range becomes 100..1440,
    // which holds its default 1152. A height of zero leaves the table's range as it is.
    if (info.missing.kind == DefaultKind::ScreenFraction && context.screenHeight > 0) {
        range.minimum = std::min(range.minimum, DefaultInteger(setting, context));
        range.maximum = std::max(range.maximum, context.screenHeight);
    }
    return range;
}

std::span<const char* const> LabelStyleSections()
{
    return kStyleSections;
}

LabelStyle DefaultLabelStyle(const std::string& section)
{
    LabelStyle style;
    // Font and the rest of the effect keep LabelStyle's own defaults; only the shadow and texture
    // switches are set here.
    style.effect.Shadow.Enabled = true;
    style.effect.Texture.Enabled = section != kUntexturedSection;
    return style;
}

MainSettings ReadMainSettings(const SettingsReader& file, const DefaultContext& context)
{
    MainSettings values;
    // Keys are read in table order. Each lambda call gets the member pointer of the key's own
    // type, and values.*field is the field that the matching ReadInto overload fills.
    for (const SettingKeyInfo& info : kKeys)
        std::visit([&](auto field) { ReadInto(values.*field, file, info.id, context); },
                   info.field);
    return values;
}

std::string ReadStringSetting(const SettingsReader& file, Setting setting,
                              const DefaultContext& context)
{
    const SettingKeyInfo& info = KeyInfo(setting);
    // The default is worked out, and its type checked, before the file is asked, so a key read as
    // the wrong type throws even when the file holds it.
    return file.ReadString(info.section, info.key, DefaultString(setting, context));
}

int ReadIntegerSetting(const SettingsReader& file, Setting setting, const DefaultContext& context)
{
    const SettingKeyInfo& info = KeyInfo(setting);
    return file.ReadInteger(info.section, info.key, DefaultInteger(setting, context));
}

bool ReadBoolSetting(const SettingsReader& file, Setting setting, const DefaultContext& context)
{
    const SettingKeyInfo& info = KeyInfo(setting);
    return file.ReadBool(info.section, info.key, DefaultBool(setting, context));
}

DateTime ReadDateSetting(const SettingsReader& file, Setting setting, const DefaultContext& context)
{
    const SettingKeyInfo& info = KeyInfo(setting);
    return file.ReadDate(info.section, info.key, DefaultDate(setting, context));
}

template <typename Writer>
void WriteStringSetting(Writer& writer, Setting setting, const std::string& value)
{
    const SettingKeyInfo& info = Checked(setting, String);
    writer.WriteString(info.section, info.key, value);
}

template <typename Writer>
void WriteIntegerSetting(Writer& writer, Setting setting, int value)
{
    const SettingKeyInfo& info = Checked(setting, Integer);
    writer.WriteInteger(info.section, info.key, value);
}

template <typename Writer>
void WriteBoolSetting(Writer& writer, Setting setting, bool value)
{
    const SettingKeyInfo& info = Checked(setting, Boolean);
    writer.WriteBool(info.section, info.key, value);
}

template <typename Writer>
void WriteDateSetting(Writer& writer, Setting setting, DateTime value)
{
    const SettingKeyInfo& info = Checked(setting, Date);
    writer.WriteDate(info.section, info.key, value);
}

template <typename Writer>
void WriteMainSetting(Writer& writer, Setting setting, const MainSettings& values)
{
    // As in ReadMainSettings, the variant's alternative picks the WriteFrom overload and so the
    // typed write. That write runs Checked, which always passes here because the field's type is
    // the key's type.
    std::visit([&](auto field) { WriteFrom(writer, setting, values.*field); },
               KeyInfo(setting).field);
}

// The two writers there are.
template void WriteStringSetting(SettingsFile&, Setting, const std::string&);
// These templates are defined only in this file, so other files link only against the
// instantiations listed here, for SettingsFile and SettingsEdit.
template void WriteIntegerSetting(SettingsFile&, Setting, int);
template void WriteBoolSetting(SettingsFile&, Setting, bool);
template void WriteDateSetting(SettingsFile&, Setting, DateTime);
template void WriteStringSetting(SettingsEdit&, Setting, const std::string&);
template void WriteIntegerSetting(SettingsEdit&, Setting, int);
template void WriteBoolSetting(SettingsEdit&, Setting, bool);
template void WriteDateSetting(SettingsEdit&, Setting, DateTime);
template void WriteMainSetting(SettingsFile&, Setting, const MainSettings&);
template void WriteMainSetting(SettingsEdit&, Setting, const MainSettings&);
