#include "saver/saver_settings.h"

#include "settings/label_style_persistence.h"
#include "settings/picture_interval.h"
#include "settings/setting_keys.h"
#include "settings/settings_reader.h"

SaverSettings ReadSaverSettings(const SettingsReader& file, int screenHeight,
                                const std::string& settingsDirectory, QSize textureBox)
{
    const SettingsWithDefaults read(file, {screenHeight, settingsDirectory});

    SaverSettings settings;
    settings.settingsProblem = file.problem();
    settings.title = read.text(Setting::Title);
    settings.dayPrefix = read.text(Setting::DH);
    settings.startDate = DateOf(read.date(Setting::StartDate));
    settings.addOne = read.boolean(Setting::AddOne);
    settings.parts = {read.boolean(Setting::Lunar), read.boolean(Setting::Time),
                      read.boolean(Setting::Week)};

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

    settings.tops = {read.integer(Setting::TitleTop), read.integer(Setting::NTop),
                     read.integer(Setting::StartEndTop), read.integer(Setting::LtwTop)};

    settings.mode = read.integer(Setting::Mode);
    settings.waterDirectory = read.text(Setting::WaterDirectory);
    settings.onMouseClose = read.boolean(Setting::OnMouseClose);
    settings.randomPicture = read.boolean(Setting::RandomPic);
    settings.pictureInterval = PictureIntervalSeconds(read.integer(Setting::WaterRandomInterval));
    settings.bkColor = read.integer(Setting::BKColor);
    settings.randomColour = read.boolean(Setting::RandomBk);
    settings.colourInterval = read.integer(Setting::PureRandomInterval);

    settings.scroll = read.boolean(Setting::Scroll);
    settings.repeatDelay = read.integer(Setting::RepeatDelay);
    settings.scrollDelay = read.integer(Setting::ScrollDelay);
    settings.step = read.integer(Setting::Step);

    settings.logo = QRect(read.integer(Setting::LogoLeft), read.integer(Setting::LogoTop),
                          read.integer(Setting::LogoWidth), read.integer(Setting::LogoHeight));
    return settings;
}
