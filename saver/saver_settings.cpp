#include "saver/saver_settings.h"

#include "settings/label_style_persistence.h"
#include "settings/picture_interval.h"
#include "settings/setting_keys.h"
#include "settings/settings_reader.h"

SaverSettings ReadSaverSettings(const SettingsReader& file, int screenHeight,
                                const std::string& settingsDirectory, QSize textureBox)
{
    SaverSettings settings;
    static_cast<MainSettings&>(settings) =
        ReadMainSettings(file, {screenHeight, settingsDirectory});
    settings.settingsProblem = file.problem();
    // The day counter counts from midnight, and the old ten minutes of the interval list mean ten.
    settings.startDate = DateOf(settings.startDate);
    settings.pictureInterval = PictureIntervalSeconds(settings.pictureInterval);

    const std::pair<LabelStyle*, const char*> styles[] = {{&settings.titleStyle, "Title"},
                                                          {&settings.nStyle, "N"},
                                                          {&settings.startEndStyle, "StartEnd"},
                                                          {&settings.weekStyle, "Week"}};
    for (const auto& [style, section] : styles) {
        if (std::optional<std::string> problem = LoadLabelStyle(file, *style, section, textureBox))
            settings.textureProblems.push_back(std::move(*problem));
        // The saver never writes a texture back, so it keeps the pixels without the file's bytes.
        style->effect.Texture.Picture.sourceBytes = QByteArray();
    }
    return settings;
}
