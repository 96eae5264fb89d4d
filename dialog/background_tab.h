#pragma once
// The settings dialog's third tab, "背景": a picture folder with water ripples, or a solid colour,
// each optionally replaced at random after an interval.

#include "settings/main_settings.h"
#include "settings/picture_interval.h"

#include <QWidget>

#include <functional>
#include <string>

class ColourCombo;
class DirectoryEdit;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

// The seconds each choice of the picture interval list stands for, in list order.
inline constexpr int kPictureIntervals[] = {30, 60, 120, 180, 300, kTenMinutes};

// Tab "背景".
class BackgroundTab : public QWidget {
    Q_OBJECT
public:
    // `settingsDirectory` is the settings folder with its trailing separator (for a portable copy
    // the executable's folder); the picture folder may not be that folder itself. `showMessage`
    // shows a modal message box.
    BackgroundTab(std::string settingsDirectory, std::function<void(const QString&)> showMessage,
                  QWidget* parent = nullptr);

    // Fills the controls from the Water and Pure sections' fields and the mode, in the order the
    // controls react to: mode, folder, mouse, interval, random picture, colour, random colour,
    // colour interval.
    void load(const MainSettings& values);
    // Sets those fields of `values` to what the controls show: `mode` is 0 while the water radio
    // button is selected, else 1; `pictureInterval` only while the list shows a choice.
    void store(MainSettings& values) const;
    // False while the interval list shows no choice (the stored interval has no entry): OK then
    // leaves that key as it is stored.
    bool pictureIntervalChosen() const;

    DirectoryEdit* directoryEdit() const { return WaterDirectory; }

    // Enables the controls of the chosen background.
    void RB_waterClick();
    // The interval list is usable only while pictures change at random.
    void cb_random_picClick();
    // Refuses the program's own folder as the picture folder.
    void WaterDirectoryChange();

private:
    std::string settingsDirectory_;
    std::function<void(const QString&)> showMessage_;
    QRadioButton* RB_water;
    QCheckBox* cb_Mouse_Close;
    DirectoryEdit* WaterDirectory;
    QCheckBox* cb_random_pic;
    QComboBox* cbb_inter_pic;
    QRadioButton* RB_Pure;
    ColourCombo* BKColor;
    QCheckBox* cb_random;
    QSpinBox* SE_BKColor;
};
