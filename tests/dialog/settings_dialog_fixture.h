#pragma once
// The settings dialog opened offscreen on a settings folder of its own, with the clock, the
// message boxes and the font dialog held by the test.

#include "calendar/date_time.h"
#include "dialog/font_effect_dialog.h"
#include "dialog/settings_dialog.h"
#include "picture_value/jpeg_codec.h"
#include "settings/setting_keys.h"
#include "settings/settings_file.h"
#include "settings/settings_reader.h"
#include "support/image_bytes.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int kScreenHeight = 1080;

// A small picture of one colour, as a texture.
inline QImage Swatch(QColor colour)
{
    QImage image(12, 6, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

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

    // A way the settings file's lock cannot be had: what spoils it (kept alive while OK is
    // tried), and what the report must name.
    struct LockSpoiling {
        const char* name;
        std::function<std::shared_ptr<void>()> spoil;
        std::vector<std::string> named;
    };

    // OK refuses the save with one report naming what it should; the dialog stays open, usable
    // again, and nothing is written.
    void expectLockRefused(const LockSpoiling& c)
    {
        seed().WriteString("System", "Title", "旧标题");
        const std::string before = ReadFileBytes(iniPath());
        lockWait = std::chrono::milliseconds(300);
        errors.clear();
        const std::shared_ptr<void> spoiled = c.spoil();
        auto setup = open();
        find<QLineEdit>(*setup, "edt_bdz")->setText(QStringLiteral("新标题"));
        QPushButton* ok = find<QPushButton>(*setup, "btn_save");
        ok->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.empty(); }, 5000)) << c.name;
        ASSERT_EQ(errors.size(), 1u) << c.name;
        for (const std::string& part : c.named)
            EXPECT_TRUE(errors[0].contains(QString::fromStdString(part)))
                << c.name << ": " << errors[0].toStdString();
        EXPECT_TRUE(setup->isVisible()) << c.name;
        EXPECT_TRUE(ok->isEnabled()) << c.name;
        EXPECT_EQ(ok->text(), QStringLiteral("确定")) << c.name;
        EXPECT_EQ(ReadFileBytes(iniPath()), before) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere"))) << c.name;
    }

    // A way a save can fail: what spoils it after the dialog opened, what mends it after OK, and
    // what the report names.
    struct SpoiledSave {
        const char* name;
        std::function<void(const TempDir&)> spoil;
        std::function<void(const TempDir&)> mend;
        const char* named;
    };

    // A save with a new title and a new texture, spoiled each way in turn, leaves the settings
    // file and every texture file as they were, no temporary file behind, and the dialog open
    // with the reason.
    void expectFailingSavesLeaveEveryFile(const std::vector<SpoiledSave>& cases)
    {
        {
            SettingsFile file = seed();
            file.WriteString("System", "Title", "旧标题");
            file.WriteInteger("Title", "Texture", 1);
            file.WriteInteger("N", "Texture", 1);
        }
        WriteFileBytes(dir.file("Title.jpg"), EncodeJpeg(Swatch(Qt::red)).toStdString());
        WriteFileBytes(dir.file("N.jpg"), EncodeJpeg(Swatch(Qt::green)).toStdString());
        WriteFileBytes(dir.file("new.bmp"), EncodedImage(Swatch(Qt::blue), "BMP"));
        const auto snapshot = [this] {
            std::string all;
            for (const char* name : {"ScreenSaver.ini", "Title.jpg", "N.jpg"})
                all += ReadFileBytes(dir.file(name)) + "|";
            return all;
        };
        const std::string before = snapshot();

        for (const auto& c : cases) {
            errors.clear();
            auto setup = open();
            find<QLineEdit>(*setup, "edt_bdz")->setText(QStringLiteral("新标题"));
            fontDialog = [this](FontEffectDialog& dialog) {
                return dialog.loadTexture(QString::fromStdString(dir.file("new.bmp")));
            };
            find<QPushButton>(*setup, "btn_font_week")->click();
            c.spoil(dir);
            setup->btn_saveClick();
            c.mend(dir);

            ASSERT_EQ(errors.size(), 1u) << c.name;
            EXPECT_TRUE(errors[0].contains(QString::fromLatin1(c.named)))
                << errors[0].toStdString();
            EXPECT_TRUE(setup->isVisible()) << c.name;
            EXPECT_EQ(snapshot(), before) << c.name;
            EXPECT_FALSE(std::filesystem::exists(dir.file("Week.jpg"))) << c.name;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                EXPECT_FALSE(entry.path().extension() == ".tmp") << c.name << ": " << entry.path();
        }
    }

    TempDir dir;
    int screenHeight = kScreenHeight;
    std::chrono::milliseconds lockWait{10000};
    std::vector<QString> messages;
    std::vector<QString> errors;
    std::function<bool(FontEffectDialog&)> fontDialog;
};
