// The saver's settings from a file: every key read, and a file it refuses to read named once with
// every default used.
#include "saver/saver_settings.h"
#include "saver_window_fixture.h"
#include "settings/settings_reader.h"
#include "support/main_settings_values.h"
#include "support/temp_dir.h"

namespace {

TEST_F(SaverWindowTest, ARefusedSettingsFileIsNamedOnceAndEveryDefaultShows)
{
    const std::string path = settingsDirectory() + "ScreenSaver.ini";
    ASSERT_TRUE(MakeNamedPipe(path));  // a read would block for good
    const auto window = create();

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(path), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("named pipe"), std::string::npos) << reports[0];
    EXPECT_EQ(window->scene().mode(), 1) << "no picture folder: colour mode, as without a file";
    EXPECT_EQ(window->scene().logo().bounds(), QRect(30, 30, 30, 30));
    EXPECT_EQ(window->scene().label(SaverLabel::Title).text(),
              QStringLiteral("Tarnik工作室成立至今"));
}

TEST(SaverSettings, EveryKeyIsReadAsStored)
{
    TempDir dir;
    const DefaultContext context{1080, dir.path() + "/"};
    const MainSettings stored = OtherThanDefaults(context);
    SettingsFile file(dir.file("ScreenSaver.ini"));
    for (const SettingKeyInfo& info : AllSettingKeys())
        WriteMainSetting(file, info.id, stored);
    ExpectEveryKeyAsIn(ReadSaverSettings(file.Contents(), 1080, dir.path() + "/"), stored);
}

}  // namespace
