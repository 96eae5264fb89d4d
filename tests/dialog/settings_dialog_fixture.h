#pragma once
// The settings dialog opened offscreen on a settings folder of its own, with the clock, the
// message boxes and the font dialog held by the test.

#include "calendar/date_time.h"
#include "dialog/font_effect_dialog.h"
#include "dialog/settings_dialog.h"
#include "settings/setting_keys.h"
#include "settings/settings_file.h"
#include "settings/settings_reader.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int kScreenHeight = 1080;

class SettingsDialog : public testing::Test {
protected:
    std::string iniPath() const { return dir.file("ScreenSaver.ini"); }
    std::string settingsDirectory() const { return dir.path() + "/"; }
    DefaultContext context() const { return {kScreenHeight, settingsDirectory()}; }

    std::unique_ptr<Tsetup> open()
    {
        SetupEnvironment environment;
        environment.settingsDirectory = settingsDirectory();
        environment.screenHeight = screenHeight;
        environment.now = [] { return EncodeDateTime(2024, 1, 11, 9, 30, 0); };
        environment.showMessage = [this](const QString& text) { messages.push_back(text); };
        environment.showError = [this](const QString& text) { errors.push_back(text); };
        environment.runFontDialog = [this](FontEffectDialog& dialog) {
            return fontDialog ? fontDialog(dialog) : false;
        };
        environment.lockWait = lockWait;
        auto setup = std::make_unique<Tsetup>(std::move(environment));
        setup->show();
        return setup;
    }

    // Seeds the settings file with keys written the way the program writes them.
    SettingsFile seed() { return SettingsFile(iniPath()); }

    template <class T>
    static T* find(QWidget& root, const char* name)
    {
        T* widget = root.findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            ADD_FAILURE() << "no widget " << name;
        return widget;
    }
    static QSpinBox* spin(QWidget& root, const char* name) { return find<QSpinBox>(root, name); }
    static QCheckBox* check(QWidget& root, const char* name) { return find<QCheckBox>(root, name); }

    int readInt(Setting setting) const
    {
        return ReadIntegerSetting(SettingsReader::Load(iniPath()), setting, context());
    }

    TempDir dir;
    int screenHeight = kScreenHeight;
    std::chrono::milliseconds lockWait{10000};
    std::vector<QString> messages;
    std::vector<QString> errors;
    std::function<bool(FontEffectDialog&)> fontDialog;
};
