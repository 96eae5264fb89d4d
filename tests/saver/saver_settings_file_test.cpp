// The saver's settings from a file: every key read as stored.
#include "saver/saver_settings.h"
#include "saver_window_fixture.h"
#include "settings/settings_reader.h"
#include "support/main_settings_values.h"
#include "support/temp_dir.h"

namespace {

TEST(SaverSettings, EveryKeyIsReadAsStored)
{
    TempDir dir;
    const DefaultContext context{1080, dir.path() + "/"};
    // Every key gets a value other than its default, so a key read wrongly or left at its default
    // fails the comparison.
    const MainSettings stored = OtherThanDefaults(context);
    SettingsFile file(dir.file("ScreenSaver.ini"));
    for (const SettingKeyInfo& info : AllSettingKeys())
        WriteMainSetting(file, info.id, stored);
    // Read with the same screen height and folder that built the context.
    ExpectEveryKeyAsIn(ReadSaverSettings(file.Contents(), 1080, dir.path() + "/"), stored);
}

}  // namespace
