// The declarative key table: screen-height positions and their ranges, the style sections' look,
// writing order.
#include "settings/setting_keys.h"

#include "settings/settings_file.h"
#include "settings/settings_reader.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// In every case the defaults are 15%, 40%, 68% and 80% of the height, truncated: at 2160, 68% is
// 1468.8 and gives 1468. The range's maximum is 1000 up to a 1000-pixel height and the height
// above it. The title's minimum is 100 unless its default is lower: at 600 the default is 90, and
// so is the minimum.
TEST(SettingKeys, PositionDefaultsAndTheirRangesFollowTheScreenHeight)
{
    // The dialog's range for a top edge holds the default and reaches the screen's bottom, so OK
    // never moves a line nobody touched; the classic 100 to 1000 stays where it suffices.
    const struct {
        // A height of 0 takes the same path as any other: every default comes out 0 and the ranges
        // fall back to 100 to 1000.
        int height;
        int title, n, startEnd, ltw;
        // titleMinimum and maximum are the expected TitleTop dialog range; maximum is also
        // expected for LtwTop.
        int titleMinimum, maximum;
    } cases[] = {
        {1080, 162, 432, 734, 864, 100, 1080},   {768, 115, 307, 522, 614, 100, 1000},
        {600, 90, 240, 408, 480, 90, 1000},      {1440, 216, 576, 979, 1152, 100, 1440},
        {2160, 324, 864, 1468, 1728, 100, 2160}, {0, 0, 0, 0, 0, 100, 1000},  // no screen known
    };
    for (const auto& c : cases) {
        const DefaultContext context{c.height, "/opt/saver/"};
        EXPECT_EQ(DefaultInteger(Setting::TitleTop, context), c.title) << c.height;
        EXPECT_EQ(DefaultInteger(Setting::NTop, context), c.n) << c.height;
        EXPECT_EQ(DefaultInteger(Setting::StartEndTop, context), c.startEnd) << c.height;
        EXPECT_EQ(DefaultInteger(Setting::LtwTop, context), c.ltw) << c.height;
        const SettingRange title = DialogRange(Setting::TitleTop, context);
        EXPECT_EQ(title.minimum, c.titleMinimum) << c.height;
        EXPECT_EQ(title.maximum, c.maximum) << c.height;
        // LtwTop's minimum is 100 at every listed height, even at 600, where the title's minimum
        // drops to 90.
        EXPECT_EQ(DialogRange(Setting::LtwTop, context).minimum, 100) << c.height;
        EXPECT_EQ(DialogRange(Setting::LtwTop, context).maximum, c.maximum) << c.height;
    }
    // Ranges of other keys do not depend on the screen.
    const SettingRange logo = DialogRange(Setting::LogoLeft, {2160, ""});
    EXPECT_EQ(logo.minimum, 1);
    EXPECT_EQ(logo.maximum, 2000);
}

TEST(SettingKeys, EveryStyleSectionStartsWithTheShadowAndAllButTheDateRangeWithTheTexture)
{
    // Each section gets the same font, 宋体 at size 48, and a shadow; only StartEnd comes without a
    // texture.
    for (const char* section : LabelStyleSections()) {
        const LabelStyle style = DefaultLabelStyle(section);
        EXPECT_TRUE(style.effect.Shadow.Enabled) << section;
        EXPECT_EQ(style.effect.Texture.Enabled, std::string(section) != "StartEnd") << section;
        EXPECT_EQ(style.font.Name, "宋体") << section;
        EXPECT_EQ(style.font.Size, 48) << section;
    }
}

// Lunar is a bool setting: written as false, it reads back false both through the file under
// "System"/"lunar" and through the key table, and writing it as an integer throws
// std::invalid_argument.
TEST(SettingKeys, TheDialogsLunarIsTheSaversLunar)
{
    TempDir dir;
    SettingsFile file(dir.file("ScreenSaver.ini"));
    WriteBoolSetting(file, Setting::Lunar, false);
    EXPECT_FALSE(file.ReadBool("System", "lunar", true));
    EXPECT_FALSE(ReadBoolSetting(file.Contents(), Setting::Lunar, {}));
    EXPECT_THROW(WriteIntegerSetting(file, Setting::Lunar, 0), std::invalid_argument);
}

TEST(SettingKeys, AFirstSaveWritesSectionsAndKeysInTheDialogsOrder)
{
    TempDir dir;
    SettingsFile file(dir.file("ScreenSaver.ini"));
    const DefaultContext context{1080, "/opt/saver/"};
    // A reader with nothing loaded yields every default for a 1080-pixel screen.
    const MainSettings defaults = ReadMainSettings(SettingsReader(), context);
    const auto writeDefault = [&](const SettingKeyInfo& info) {
        WriteMainSetting(file, info.id, defaults);
    };
    // The dialog writes the first System keys, then the four label styles, then the rest.
    const auto keys = AllSettingKeys();
    for (const SettingKeyInfo& info : keys.subspan(0, 7))
        writeDefault(info);
    for (const char* style : LabelStyleSections())
        file.WriteString(style, "FontName", "宋体");
    for (const SettingKeyInfo& info : keys.subspan(7))
        writeDefault(info);

    std::string headers;
    std::string systemKeys;
    std::string section;
    const std::string bytes = ReadFileBytes(file.path());
    // Each line is cut at its CRLF, and the next search starts two bytes on. A header line
    // switches the current section, and under [System] only the key name before '=' is kept.
    for (std::size_t start = 0, end; start < bytes.size(); start = end + 2) {
        end = bytes.find("\r\n", start);
        const std::string line = bytes.substr(start, end - start);
        if (line.front() == '[') {
            section = line;
            headers += line;
        } else if (section == "[System]") {
            systemKeys += line.substr(0, line.find('=')) + " ";
        }
    }
    // [System] appears once: the System keys written after the four styles join the existing
    // section instead of opening a second one, which is why Title_top through Mode follow Week.
    EXPECT_EQ(headers, "[System][Title][N][StartEnd][Week][Water][Pure][Scroll][LOGO]");
    EXPECT_EQ(systemKeys,
              "Title DH StartDate ADDONE Lunar Time Week Title_top N_top StartEnd LTW "
              "Mode ");
}

}  // namespace
