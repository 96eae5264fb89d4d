// The settings dialog through its real widgets on Qt's offscreen platform: what it shows for a
// settings file, and what it writes back for what the user did.

#include "dialog/colour_combo.h"
#include "dialog/directory_edit.h"
#include "dialog/font_effect_dialog.h"
#include "dialog/settings_dialog.h"
#include "label_style/colours.h"
#include "picture_value/jpeg_codec.h"
#include "pictures/picture_loader.h"
#include "settings/file_lock.h"
#include "settings/label_style_persistence.h"
#include "settings/setting_keys.h"
#include "settings/settings_edit.h"
#include "settings/settings_file.h"
#include "settings/settings_reader.h"
#include "settings/settings_transaction.h"
#include "settings_dialog_fixture.h"
#include "styled_text/styled_label.h"
#include "support/image_bytes.h"
#include "support/main_settings_values.h"
#include "support/temp_dir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QFontDialog>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// The section names of an INI text in file order, and the key names of one of its sections.
std::vector<std::string> Sections(const std::string& text)
{
    std::vector<std::string> sections;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // getline leaves the CR of a CRLF line, so it is removed before the bracket test;
        // otherwise no line would end in ']'.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The size check skips "[]". A section name that occurs twice is listed twice.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            sections.push_back(line.substr(1, line.size() - 2));
    }
    return sections;
}

// A line starting with '[' turns collection on only when it is exactly the asked section. Any
// other section turns it off again. Each line holding '=' yields the text before its first '='.
std::vector<std::string> KeysOf(const std::string& text, const std::string& section)
{
    std::vector<std::string> keys;
    std::istringstream lines(text);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[')
            inside = line == "[" + section + "]";
        else if (inside && line.find('=') != std::string::npos)
            keys.push_back(line.substr(0, line.find('=')));
    }
    return keys;
}

// Types text into the focused widget as a user does: ASCII key by key, anything else committed
// character by character as an input method delivers it.
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            // ASCII goes through QTest key clicks, so the widget sees key presses and releases as
            // from a keyboard.
            QTest::keyClick(widget, c.toLatin1());
        } else {
            // Other characters arrive as an input-method commit of one QChar each, as a Chinese
            // input method delivers full-width digits or 年月日.
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

}  // namespace

TEST_F(SettingsDialog, IsAFixedDialogWithFiveTabsAndOkAsDefault)
{
    auto setup = open();
    EXPECT_EQ(setup->windowTitle(), QStringLiteral("Tarnik计时器屏保_设置"));
    // The dialog must keep exactly 337 × 261; equal minimum and maximum sizes stop any resizing.
    EXPECT_EQ(setup->size(), QSize(337, 261));
    EXPECT_EQ(setup->minimumSize(), setup->maximumSize());
    // Neither a close button nor a system menu may be offered, so the dialog ends only through its
    // own buttons or keys.
    EXPECT_FALSE(setup->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(setup->windowFlags() & Qt::WindowSystemMenuHint);

    auto* pages = find<QTabWidget>(*setup, "pgc1");
    ASSERT_EQ(pages->count(), 5);
    const char* titles[] = {"系统设置", "字体位置", "背景", "滚动字幕", "关于"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pages->tabText(i), QString::fromUtf8(titles[i]));
    // West places the tabs down the left side of the pages.
    EXPECT_EQ(pages->tabPosition(), QTabWidget::West);
    EXPECT_EQ(pages->currentIndex(), 0);
    // As the default button, OK is what Enter triggers, which the typing tests below rely on to
    // confirm the dialog.
    EXPECT_TRUE(find<QPushButton>(*setup, "btn_save")->isDefault());
    EXPECT_EQ(find<QPushButton>(*setup, "btn_save")->text(), QStringLiteral("确定"));
    EXPECT_EQ(find<QPushButton>(*setup, "btn_quit")->text(), QStringLiteral("取消"));
}

TEST_F(SettingsDialog, OpensWithTheKeyboardInTheTitleField)
{
    auto setup = open();
    setup->activateWindow();
    // Focus is only reported for an active window, so the test waits for activation before asking
    // which widget has it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(setup.get()));
    auto* title = find<QLineEdit>(*setup, "edt_bdz");
    EXPECT_EQ(QApplication::focusWidget(), title);
    // Typing at once replaces the shown title, as in a field reached by Tab.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    EXPECT_EQ(title->text(), QStringLiteral("abc"));
}

TEST_F(SettingsDialog, OpensWithoutASettingsFileShowingTheDefaults)
{
    auto setup = open();
    QWidget& w = *setup;
    EXPECT_EQ(find<QLineEdit>(w, "edt_bdz")->text(), QStringLiteral("Tarnik工作室成立至今"));
    EXPECT_EQ(find<QLineEdit>(w, "edt_di_hai")->text(), QStringLiteral("第"));
    EXPECT_EQ(find<QDateEdit>(w, "DateTimePicker")->date(), QDate(2004, 10, 2));
    EXPECT_EQ(find<QLabel>(w, "lbl_first")->text(), QStringLiteral("第"));
    EXPECT_EQ(find<QLabel>(w, "lbl_start")->text(), QStringLiteral(" 起始日期"));
    EXPECT_FALSE(check(w, "chk_addone")->isChecked());
    EXPECT_TRUE(check(w, "cb_lunar")->isChecked());
    EXPECT_TRUE(check(w, "chk_time")->isChecked());
    EXPECT_TRUE(check(w, "chk_week")->isChecked());

    EXPECT_TRUE(find<QRadioButton>(w, "RB_water")->isChecked());
    EXPECT_FALSE(find<QRadioButton>(w, "RB_Pure")->isChecked());
    // With no settings file, the picture folder defaults to pic inside the settings folder the
    // fixture opens the dialog on.
    EXPECT_EQ(find<DirectoryEdit>(w, "WaterDirectory")->text().toStdString(), dir.path() + "/pic");
    EXPECT_TRUE(check(w, "cb_Mouse_Close")->isChecked());
    auto* interval = find<QComboBox>(w, "cbb_inter_pic");
    EXPECT_EQ(interval->currentText(), QStringLiteral("1min"));
    // The interval list follows the random-picture box, which starts off.
    EXPECT_FALSE(interval->isEnabled());
    EXPECT_FALSE(check(w, "cb_random_pic")->isChecked());
    // ColorToWindows turns the combo's QColor into the integer form the settings file stores, here
    // the default background colour.
    EXPECT_EQ(ColorToWindows(find<ColourCombo>(w, "BKColor")->colour()), 15780518);
    // The plain-colour controls stay disabled while the picture background is selected.
    for (const char* name : {"BKColor", "cb_random", "SE_BKColor"})
        EXPECT_FALSE(find<QWidget>(w, name)->isEnabled()) << name;
    EXPECT_EQ(spin(w, "SE_BKColor")->value(), 10);

    EXPECT_TRUE(check(w, "CB_Scroll")->isChecked());
    EXPECT_EQ(spin(w, "RepeatDelay")->value(), 5);
    EXPECT_EQ(spin(w, "ScrollDelay")->value(), 60);
    EXPECT_EQ(spin(w, "SE_step")->value(), 1);
    for (const char* name : {"logo_Left", "logo_Top", "logo_width", "logo_height"})
        EXPECT_EQ(spin(w, name)->value(), 30) << name;

    // The carriers start with the saver's look: a shadow, and a texture on all but the range.
    for (const LabelStyle* carrier :
         {&setup->titleStyle(), &setup->nStyle(), &setup->startEndStyle(), &setup->weekStyle()}) {
        EXPECT_EQ(carrier->font.Name, "宋体");
        EXPECT_EQ(carrier->font.Size, 48);
        EXPECT_TRUE(carrier->effect.Shadow.Enabled);
        EXPECT_EQ(carrier->effect.Texture.Enabled, carrier != &setup->startEndStyle());
    }
    // Opening on no file must report no message and no error.
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsDialog, DefaultPositionsFollowTheScreenHeightAsTheSaverPlacesThem)
{
    struct Case {
        int height;
        int title, n, startEnd, ltw;
    };
    // The expected positions are 15%, 40%, 68% and 80% of the screen height, rounded down. For
    // example 768 × 0.68 = 522.24 gives 522. The 600 and 1440 rows show that no range limit
    // applies to these defaults.
    const Case cases[] = {
        {1080, 162, 432, 734, 864},
        {768, 115, 307, 522, 614},
        {600, 90, 240, 408, 480},     // below the classic range of 100 to 1000
        {1440, 216, 576, 979, 1152},  // above it
    };
    for (const Case& c : cases) {
        // The height must be set before open(), since the dialog takes its defaults while it
        // opens.
        screenHeight = c.height;
        auto setup = open();
        EXPECT_EQ(spin(*setup, "SE_title")->value(), c.title) << c.height;
        EXPECT_EQ(spin(*setup, "SE_n")->value(), c.n) << c.height;
        EXPECT_EQ(spin(*setup, "SE_Se")->value(), c.startEnd) << c.height;
        EXPECT_EQ(spin(*setup, "SE_Time")->value(), c.ltw) << c.height;
    }
}

TEST_F(SettingsDialog, SaveWithoutChangesWritesEveryKeyInOrderWithTheDefaults)
{
    auto setup = open();
    // Calling the OK slot directly saves with no click or event loop involved.
    setup->btn_saveClick();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(setup->result(), QDialog::Accepted);
    EXPECT_FALSE(setup->isVisible());

    const std::string text = ReadFileBytes(iniPath());
    // Sections and keys are compared in file order, so a reordering of the written file fails
    // here.
    EXPECT_EQ(Sections(text), (std::vector<std::string>{"System", "Title", "N", "StartEnd", "Week",
                                                        "Water", "Pure", "Scroll", "LOGO"}));
    EXPECT_EQ(KeysOf(text, "System"),
              (std::vector<std::string>{"Title", "DH", "StartDate", "ADDONE", "Lunar", "Time",
                                        "Week", "Title_top", "N_top", "StartEnd", "LTW", "Mode"}));
    EXPECT_EQ(KeysOf(text, "Water"), (std::vector<std::string>{"WaterDirectory", "OnMouseClose",
                                                               "Random_pic", "Random_Inteval"}));
    EXPECT_EQ(KeysOf(text, "LOGO"), (std::vector<std::string>{"Left", "Top", "Width", "Height"}));

    // What the saver reads now is what the dialog showed.
    const SettingsReader file = SettingsReader::Load(iniPath());
    // Defaults for no screen and another folder: every value must come from the file.
    const DefaultContext none{0, "/nowhere/"};
    const auto str = [&](Setting s) { return ReadStringSetting(file, s, none); };
    // Booleans included: each must stand as the integer 1 or 0.
    const auto num = [&](Setting s) {
        // ReadInteger falls back to -1 for a missing key, so a key the dialog did not write fails
        // against every expected value.
        return file.ReadInteger(KeyInfo(s).section, KeyInfo(s).key, -1);
    };
    EXPECT_EQ(str(Setting::Title), "Tarnik工作室成立至今");
    EXPECT_EQ(str(Setting::DH), "第");
    // The start date is read back as an encoded day number and compared with the default date.
    EXPECT_EQ(ReadDateSetting(file, Setting::StartDate, none), EncodeDate(2004, 10, 2));
    EXPECT_EQ(str(Setting::WaterDirectory), dir.path() + "/pic");
    // The 60 for WaterRandomInterval matches the "1min" the list showed, and 15780518 is the
    // default colour seen at 893.
    const std::pair<Setting, int> numbers[] = {
        {Setting::AddOne, 0},         {Setting::Lunar, 1},       {Setting::Time, 1},
        {Setting::Week, 1},           {Setting::TitleTop, 162},  {Setting::NTop, 432},
        {Setting::StartEndTop, 734},  {Setting::LtwTop, 864},    {Setting::Mode, 0},
        {Setting::OnMouseClose, 1},   {Setting::RandomPic, 0},   {Setting::WaterRandomInterval, 60},
        {Setting::BKColor, 15780518}, {Setting::RandomBk, 0},    {Setting::PureRandomInterval, 10},
        {Setting::Scroll, 1},         {Setting::RepeatDelay, 5}, {Setting::ScrollDelay, 60},
        {Setting::Step, 1},           {Setting::LogoLeft, 30},   {Setting::LogoTop, 30},
        {Setting::LogoWidth, 30},     {Setting::LogoHeight, 30}};
    for (const auto& [setting, value] : numbers)
        EXPECT_EQ(num(setting), value) << KeyInfo(setting).section << "/" << KeyInfo(setting).key;

    // Every style section now holds the look the saver showed: the shadow on, the texture on for
    // all but the date range.
    for (const char* section : LabelStyleSections()) {
        // Each style section must hold 24 keys, so a style field left unwritten shows here.
        EXPECT_EQ(KeysOf(text, section).size(), 24u) << section;
        EXPECT_EQ(file.ReadInteger(section, "Shadow", -1), 1) << section;
        // The comparison result promotes to 1 or 0, so Texture must read 1 for every section but
        // StartEnd.
        EXPECT_EQ(file.ReadInteger(section, "Texture", -1), std::string(section) != "StartEnd")
            << section;
        EXPECT_EQ(file.ReadString(section, "FontName", ""), "宋体") << section;
    }
}

TEST_F(SettingsDialog, SaveAfterChangingEveryControlStoresWhatTheSaverThenReads)
{
    auto setup = open();
    QWidget& w = *setup;
    // The leading blanks are typed on purpose; 1053 checks that the read drops them.
    find<QLineEdit>(w, "edt_bdz")->setText(QStringLiteral("  公司成立"));
    find<QLineEdit>(w, "edt_di_hai")->setText(QStringLiteral("剩"));
    find<QDateEdit>(w, "DateTimePicker")->setDate(QDate(2030, 2, 28));
    check(w, "chk_addone")->setChecked(true);
    check(w, "cb_lunar")->setChecked(true);
    check(w, "chk_time")->setChecked(false);
    check(w, "chk_week")->setChecked(false);
    spin(w, "SE_title")->setValue(120);
    spin(w, "SE_n")->setValue(340);
    spin(w, "SE_Se")->setValue(560);
    spin(w, "SE_Time")->setValue(980);
    spin(w, "logo_Left")->setValue(1);
    spin(w, "logo_Top")->setValue(2000);
    spin(w, "logo_width")->setValue(5);
    spin(w, "logo_height")->setValue(640);
    // click() is used rather than setChecked so the radio button reacts as to a user, moving Mode
    // to 1.
    find<QRadioButton>(w, "RB_Pure")->click();
    find<DirectoryEdit>(w, "WaterDirectory")->setText(QStringLiteral("/srv/图片"));
    check(w, "cb_Mouse_Close")->setChecked(false);
    // Clicking the random-picture box enables the interval list, whose index 5 is then read back
    // as 600 seconds.
    check(w, "cb_random_pic")->click();
    find<QComboBox>(w, "cbb_inter_pic")->setCurrentIndex(5);
    find<ColourCombo>(w, "BKColor")->setColour(QColor(1, 2, 3));
    check(w, "cb_random")->setChecked(true);
    spin(w, "SE_BKColor")->setValue(60);
    check(w, "CB_Scroll")->setChecked(false);
    spin(w, "RepeatDelay")->setValue(2);
    spin(w, "ScrollDelay")->setValue(200);
    spin(w, "SE_step")->setValue(3);

    // The title's style, edited through the font-and-effect dialog's own controls.
    WriteFileBytes(dir.file("swatch.bmp"), EncodedImage(Swatch(Qt::darkGreen), "BMP"));
    // fontDialog is the hook run when a font button is pressed. It edits the real FontEffectDialog
    // through its controls, and returning true stands for the user's OK.
    fontDialog = [this](FontEffectDialog& dialog) {
        // setFontChooser stands in for the system font dialog and answers with a fixed 36-point
        // bold underlined Noto Sans CJK SC. 1083 expects it to be stored as 黑体.
        dialog.setFontChooser([](const QFont&, QWidget*) -> std::optional<QFont> {
            QFont font(QStringLiteral("Noto Sans CJK SC"), 36);
            font.setBold(true);
            font.setUnderline(true);
            return font;
        });
        dialog.chooseFont();
        find<ColourCombo>(dialog, "fontColour")->setColour(QColor(10, 20, 30));
        find<QSpinBox>(dialog, "angle")->setValue(-45);
        find<QGroupBox>(dialog, "shadow")->setChecked(true);
        find<QSpinBox>(dialog, "shadowOffsetX")->setValue(-20);
        find<QGroupBox>(dialog, "texture")->setChecked(true);
        find<QComboBox>(dialog, "textureMode")->setCurrentIndex(tmStretched);
        // The texture is read from the BMP swatch; 1093 expects the saved copy to be a JPEG.
        EXPECT_TRUE(dialog.loadTexture(QString::fromStdString(dir.file("swatch.bmp"))));
        return true;
    };
    find<QPushButton>(w, "btn_font_title")->click();
    setup->btn_saveClick();
    // The streamed text is built only when the assertion fails, that is when errors is non-empty,
    // so front() never runs on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    ASSERT_TRUE(messages.empty());

    const SettingsReader file = SettingsReader::Load(iniPath());
    const auto str = [&](Setting s) { return ReadStringSetting(file, s, context()); };
    const auto num = [&](Setting s) { return ReadIntegerSetting(file, s, context()); };
    const auto flag = [&](Setting s) { return ReadBoolSetting(file, s, context()); };
    EXPECT_EQ(str(Setting::Title), "公司成立");  // leading blanks never survive a read
    EXPECT_EQ(str(Setting::DH), "剩");
    EXPECT_EQ(ReadDateSetting(file, Setting::StartDate, context()), EncodeDate(2030, 2, 28));
    EXPECT_TRUE(flag(Setting::AddOne));
    EXPECT_TRUE(flag(Setting::Lunar));
    EXPECT_FALSE(flag(Setting::Time));
    EXPECT_FALSE(flag(Setting::Week));
    EXPECT_EQ(num(Setting::TitleTop), 120);
    EXPECT_EQ(num(Setting::NTop), 340);
    EXPECT_EQ(num(Setting::StartEndTop), 560);
    EXPECT_EQ(num(Setting::LtwTop), 980);
    EXPECT_EQ(num(Setting::Mode), 1);
    EXPECT_EQ(str(Setting::WaterDirectory), "/srv/图片");
    EXPECT_FALSE(flag(Setting::OnMouseClose));
    EXPECT_TRUE(flag(Setting::RandomPic));
    EXPECT_EQ(num(Setting::WaterRandomInterval), 600);  // "10min"
    EXPECT_EQ(num(Setting::BKColor), ColorToWindows(QColor(1, 2, 3)));
    EXPECT_TRUE(flag(Setting::RandomBk));
    EXPECT_EQ(num(Setting::PureRandomInterval), 60);
    EXPECT_FALSE(flag(Setting::Scroll));
    EXPECT_EQ(num(Setting::RepeatDelay), 2);
    EXPECT_EQ(num(Setting::ScrollDelay), 200);
    EXPECT_EQ(num(Setting::Step), 3);
    EXPECT_EQ(num(Setting::LogoLeft), 1);
    EXPECT_EQ(num(Setting::LogoTop), 2000);
    EXPECT_EQ(num(Setting::LogoWidth), 5);
    EXPECT_EQ(num(Setting::LogoHeight), 640);

    LabelStyle title;
    // LoadLabelStyle returns an empty optional when it loaded without a problem (SaverView
    // compares it with std::nullopt), so EXPECT_FALSE here means no error.
    EXPECT_FALSE(LoadLabelStyle(file, title, "Title"));
    EXPECT_EQ(title.font.Name, "黑体");
    EXPECT_EQ(title.font.Size, 36);
    EXPECT_EQ(title.font.Color, ColorToWindows(QColor(10, 20, 30)));
    EXPECT_EQ(title.font.Style, (FontStyleSet{.bold = true, .underline = true}));
    EXPECT_EQ(title.effect.Angle, -45);
    EXPECT_TRUE(title.effect.Shadow.Enabled);
    EXPECT_EQ(title.effect.Shadow.OffsetX, -20);
    EXPECT_TRUE(title.effect.Texture.Enabled);
    EXPECT_EQ(title.effect.Texture.Mode, tmStretched);
    ASSERT_FALSE(title.effect.Texture.Picture.isEmpty());
    EXPECT_EQ(title.effect.Texture.Picture.kind, PictureKind::Jpeg);
    // The stored JPEG must keep the swatch's pixel size.
    EXPECT_EQ(title.effect.Texture.Picture.image.size(), QSize(12, 6));
    // Only the edited style changed.
    LabelStyle n;
    EXPECT_FALSE(LoadLabelStyle(file, n, "N"));
    EXPECT_EQ(n.font.Name, "宋体");
    EXPECT_TRUE(n.effect.Shadow.Enabled);  // as the saver showed it
    // No texture file is written for the unedited N style.
    EXPECT_FALSE(std::filesystem::exists(dir.file("N.jpg")));
}

TEST_F(SettingsDialog, OkWritesBackWhatEveryKeyHeld)
{
    // Each key goes from the file through its control back into the file. A key that is not
    // loaded, shown or saved comes back as some fixed value, which is wrong in one of the two
    // rounds: every key at its default, every key at another value.
    const MainSettings defaults = ReadMainSettings(SettingsReader(), context());
    for (const MainSettings& stored : {defaults, OtherThanDefaults(context())}) {
        {
            SettingsFile file = seed();
            for (const SettingKeyInfo& info : AllSettingKeys())
                WriteMainSetting(file, info.id, stored);
        }
        auto setup = open();
        setup->btn_saveClick();
        ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
        ASSERT_EQ(setup->result(), QDialog::Accepted);
        // After OK the whole key table must read back as it was seeded, field by field.
        ExpectEveryKeyAsIn(ReadMainSettings(SettingsReader::Load(iniPath()), context()), stored);
    }
}

TEST_F(SettingsDialog, CancelAfterAFontChangeLeavesTheFileAndTexturesUntouched)
{
    {
        SettingsFile file = seed();
        file.WriteString("System", "Title", "旧标题");
        file.WriteInteger("Title", "Texture", 1);
    }
    // Title is seeded with its texture switched on and a JPEG beside it, so the dialog opens with
    // a picture (1136) that a wrong save could overwrite.
    const QByteArray texture = EncodeJpeg(Swatch(Qt::red));
    WriteFileBytes(dir.file("Title.jpg"), texture.toStdString());
    WriteFileBytes(dir.file("other.bmp"), EncodedImage(Swatch(Qt::blue), "BMP"));
    const std::string before = ReadFileBytes(iniPath());

    auto setup = open();
    ASSERT_FALSE(setup->titleStyle().effect.Texture.Picture.isEmpty());
    fontDialog = [this](FontEffectDialog& dialog) {
        find<QSpinBox>(dialog, "alpha")->setValue(10);
        EXPECT_TRUE(dialog.loadTexture(QString::fromStdString(dir.file("other.bmp"))));
        return true;
    };
    find<QPushButton>(*setup, "btn_font_title")->click();
    // The change reached the dialog's in-memory style; Cancel must then throw it away unsaved.
    EXPECT_EQ(setup->titleStyle().effect.Alpha, 10);  // the carrier took the change
    find<QPushButton>(*setup, "btn_quit")->click();

    EXPECT_EQ(setup->result(), QDialog::Rejected);
    EXPECT_FALSE(setup->isVisible());
    // Byte equality covers every key and the line order, not only the title.
    EXPECT_EQ(ReadFileBytes(iniPath()), before);
    EXPECT_EQ(ReadFileBytes(dir.file("Title.jpg")), texture.toStdString());
    // Cancel must not create a texture file for any other style either.
    EXPECT_FALSE(std::filesystem::exists(dir.file("N.jpg")));
}

TEST_F(SettingsDialog, CancellingTheFontDialogChangesNoStyle)
{
    auto setup = open();
    fontDialog = [this](FontEffectDialog& dialog) {
        find<QSpinBox>(dialog, "blur")->setValue(50);
        find<QGroupBox>(dialog, "gradual")->setChecked(true);
        // Returning false stands for the user's Cancel; the changes made inside the dialog must
        // not reach any style.
        return false;
    };
    // Every one of the four buttons runs the same hook, so each style is checked against the same
    // discarded edit.
    for (const char* button :
         {"btn_font_title", "btn_font_n", "btn_font_start_end", "btn_font_week"})
        find<QPushButton>(*setup, button)->click();
    for (const LabelStyle* carrier :
         {&setup->titleStyle(), &setup->nStyle(), &setup->startEndStyle(), &setup->weekStyle()}) {
        EXPECT_EQ(carrier->effect.Blur, 0);
        EXPECT_FALSE(carrier->effect.Gradual.Enabled);
    }
}

TEST_F(SettingsDialog, AFontStyleSurvivesTheSystemFontDialogAcceptedUnchanged)
{
    // The Chinese families have no italic face; Nimbus Sans has all four.
    const char* styles[] = {"[]", "[fsBold]", "[fsItalic]", "[fsBold,fsItalic]",
                            "[fsBold,fsItalic,fsUnderline,fsStrikeOut]"};
    for (const char* face : {"宋体", "黑体", "Nimbus Sans"}) {
        for (const char* style : styles) {
            const std::string label = std::string(face) + " " + style;
            // Each combination starts from no settings file, so one round's style cannot leak into
            // the next.
            std::filesystem::remove(iniPath());
            {
                SettingsFile file = seed();
                file.WriteString("Title", "FontName", face);
                file.WriteString("Title", "FontStyle", style);
            }
            auto setup = open();
            bool accepted = false;
            fontDialog = [&](FontEffectDialog& dialog) {
                // The real system font dialog, confirmed at once without a change.
                QTimer confirm;
                // Clicking the font button opens the modal QFontDialog, whose own event loop
                // blocks the click until it closes. The 5 ms timer fires inside that loop and
                // accepts the dialog once it is the active modal widget.
                QObject::connect(&confirm, &QTimer::timeout, [&] {
                    if (auto* system =
                            qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
                        system->accept();
                        accepted = true;
                    }
                });
                confirm.start(5);
                find<QPushButton>(dialog, "fontButton")->click();
                return true;
            };
            find<QPushButton>(*setup, "btn_font_title")->click();
            // accepted proves that the real system dialog was reached and confirmed, not skipped.
            EXPECT_TRUE(accepted) << label;
            setup->btn_saveClick();
            const SettingsFile file(iniPath());
            // The style list must come back exactly as stored, including italic for the Chinese
            // faces that lack an italic face.
            EXPECT_EQ(file.ReadString("Title", "FontStyle", ""), style) << label;
            EXPECT_EQ(file.ReadString("Title", "FontName", ""), face) << label;
        }
    }
}

TEST_F(SettingsDialog, EachFontButtonEditsItsOwnStyleStartingFromIt)
{
    {
        SettingsFile file = seed();
        file.WriteInteger("N", "FontSize", 20);
        file.WriteInteger("StartEnd", "FontSize", 30);
        file.WriteInteger("Week", "FontSize", 40);
        file.WriteInteger("Title", "FontSize", 10);
    }
    auto setup = open();
    struct Case {
        const char* button;
        const LabelStyle* carrier;
        int sizeShown;
    };
    // Each style is seeded with its own font size, so the size the dialog shows tells which style
    // it opened from.
    const Case cases[] = {{"btn_font_title", &setup->titleStyle(), 10},
                          {"btn_font_n", &setup->nStyle(), 20},
                          {"btn_font_start_end", &setup->startEndStyle(), 30},
                          {"btn_font_week", &setup->weekStyle(), 40}};
    for (const Case& c : cases) {
        int shown = 0;
        fontDialog = [&](FontEffectDialog& dialog) {
            shown = dialog.labelFont().Size;
            // noise is set to the shown size plus one, so the value that arrives tells which
            // carrier took the edit.
            find<QSpinBox>(dialog, "noise")->setValue(shown + 1);
            return true;
        };
        find<QPushButton>(*setup, c.button)->click();
        EXPECT_EQ(shown, c.sizeShown) << c.button;
        EXPECT_EQ(c.carrier->effect.Noise, c.sizeShown + 1) << c.button;
    }
}

TEST_F(SettingsDialog, PictureIntervalsMapToTheListAndOthersStayAsStored)
{
    // A choice is made with the keyboard on the focused list: Home, then Down `downs` times.
    struct Case {
        int stored;
        QString shown;
        int downs;
        int saved;
    };
    // Home selects the first entry, so downs is the index chosen: 5 reaches "10min", saved as 600,
    // and 2 an entry saved as 120. A stored 1000 shows as "10min" and is saved as 600 even without
    // a choice. A stored 90 matches no entry, shows an empty list and is kept.
    const Case cases[] = {
        {30, QStringLiteral("30s"), -1, 30},
        {300, QStringLiteral("5min"), -1, 300},
        {600, QStringLiteral("10min"), -1, 600},
        {1000, QStringLiteral("10min"), -1, 600},  // earlier versions wrote ten minutes so
        {90, QString(), -1, 90},                   // no entry: untouched by OK
        {90, QString(), 5, 600},
        {1000, QStringLiteral("10min"), 2, 120},
    };
    for (const Case& c : cases) {
        // Each seed() call writes to the same file. The random-picture box is switched on so the
        // list is enabled and can take the keyboard.
        seed().WriteInteger("Water", "Random_Inteval", c.stored);
        seed().WriteBool("Water", "Random_pic", true);
        auto setup = open();
        setup->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(setup.get()));
        auto* list = find<QComboBox>(*setup, "cbb_inter_pic");
        EXPECT_EQ(list->currentText(), c.shown) << c.stored;
        if (c.downs >= 0) {
            // Page 2 holds the list, and a widget on a hidden page cannot take focus.
            find<QTabWidget>(*setup, "pgc1")->setCurrentIndex(2);
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Home);
            for (int i = 0; i < c.downs; ++i)
                QTest::keyClick(list, Qt::Key_Down);
        }
        setup->btn_saveClick();
        EXPECT_EQ(readInt(Setting::WaterRandomInterval), c.saved) << c.stored;
    }
}

TEST_F(SettingsDialog, ModeSelectsTheBackgroundAndItsControls)
{
    struct Case {
        int mode;
        bool water, pure, directory, colour;
        int saved;
    };
    // Modes other than 0 and 1 select neither button and leave every control enabled; OK then
    // saves 1.
    const Case cases[] = {
        {0, true, false, true, false, 0},
        {1, false, true, false, true, 1},
        {2, false, false, true, true, 1},  // neither selected: everything stays usable
        {-1, false, false, true, true, 1},
    };
    for (const Case& c : cases) {
        seed().WriteInteger("System", "Mode", c.mode);
        auto setup = open();
        QWidget& w = *setup;
        EXPECT_EQ(find<QRadioButton>(w, "RB_water")->isChecked(), c.water) << c.mode;
        EXPECT_EQ(find<QRadioButton>(w, "RB_Pure")->isChecked(), c.pure) << c.mode;
        EXPECT_EQ(find<QWidget>(w, "WaterDirectory")->isEnabled(), c.directory) << c.mode;
        EXPECT_EQ(check(w, "cb_Mouse_Close")->isEnabled(), c.directory) << c.mode;
        for (const char* name : {"cb_random", "SE_BKColor", "BKColor"})
            EXPECT_EQ(find<QWidget>(w, name)->isEnabled(), c.colour) << c.mode << name;
        setup->btn_saveClick();
        EXPECT_EQ(readInt(Setting::Mode), c.saved) << c.mode;
    }
}

TEST_F(SettingsDialog, RadioButtonsAndRandomPictureSwitchTheirControls)
{
    auto setup = open();
    QWidget& w = *setup;
    find<QRadioButton>(w, "RB_Pure")->click();
    EXPECT_FALSE(find<QWidget>(w, "WaterDirectory")->isEnabled());
    EXPECT_FALSE(check(w, "cb_Mouse_Close")->isEnabled());
    EXPECT_TRUE(find<QWidget>(w, "BKColor")->isEnabled());
    // The picture interval belongs to no radio button: it follows only its own check box.
    EXPECT_TRUE(check(w, "cb_random_pic")->isEnabled());
    check(w, "cb_random_pic")->click();
    EXPECT_TRUE(find<QComboBox>(w, "cbb_inter_pic")->isEnabled());
    find<QRadioButton>(w, "RB_water")->click();
    EXPECT_TRUE(find<QWidget>(w, "WaterDirectory")->isEnabled());
    EXPECT_FALSE(find<QWidget>(w, "SE_BKColor")->isEnabled());
    EXPECT_TRUE(find<QComboBox>(w, "cbb_inter_pic")->isEnabled());
    check(w, "cb_random_pic")->click();
    EXPECT_FALSE(find<QComboBox>(w, "cbb_inter_pic")->isEnabled());
}

TEST_F(SettingsDialog, StoredValuesOutsideTheSpinRangesShowAndSaveAsTheNearerBound)
{
    struct Case {
        const char* section;
        const char* key;
        int stored;
        const char* control;
        int bound;
        Setting setting;
    };
    // Each stored value lies beyond a spin box limit and must show and save as that limit. LTW's
    // upper limit is the 1080-pixel screen height, and the picture-box minimums include 1 for Left
    // and 5 for Width.
    const Case cases[] = {
        {"System", "Title_top", 50, "SE_title", 100, Setting::TitleTop},
        {"System", "LTW", 1152, "SE_Time", 1080, Setting::LtwTop},  // the screen's bottom
        {"System", "N_top", -3, "SE_n", 100, Setting::NTop},
        {"LOGO", "Left", 0, "logo_Left", 1, Setting::LogoLeft},
        {"LOGO", "Top", 2500, "logo_Top", 2000, Setting::LogoTop},
        {"LOGO", "Width", 3, "logo_width", 5, Setting::LogoWidth},
        {"LOGO", "Height", 5000, "logo_height", 1000, Setting::LogoHeight},
        {"Pure", "Random_Inteval", 1, "SE_BKColor", 2, Setting::PureRandomInterval},
        {"Scroll", "RepeatDelay", 100, "RepeatDelay", 60, Setting::RepeatDelay},
        {"Scroll", "ScrollDelay", 1, "ScrollDelay", 5, Setting::ScrollDelay},
        {"Scroll", "Step", 7, "SE_step", 3, Setting::Step},
    };
    {
        SettingsFile file = seed();
        for (const Case& c : cases)
            file.WriteInteger(c.section, c.key, c.stored);
    }
    auto setup = open();
    for (const Case& c : cases)
        EXPECT_EQ(spin(*setup, c.control)->value(), c.bound) << c.control;
    setup->btn_saveClick();
    for (const Case& c : cases)
        EXPECT_EQ(readInt(c.setting), c.bound) << c.key;
}

TEST_F(SettingsDialog, TypedValuesOutsideTheRangeAreSavedAsTheNearerBound)
{
    // Typed key by key over the selected text, as a user does; then the box is left by Tab and
    // the dialog confirmed with its button, or Enter ends the typing and confirms the dialog.
    struct Case {
        const char* control;
        const char* typed;
        Setting setting;
        int stored;
    };
    // Typed values go past the limits too. Twelve digits stop at 2000, 99 seconds at 60, and "-2"
    // at 1. 640 is in range and kept as typed.
    const Case cases[] = {
        {"SE_Se", "1500", Setting::StartEndTop, 1080},  // the screen's bottom
        {"SE_Time", "2000", Setting::LtwTop, 1080},
        {"SE_title", "50", Setting::TitleTop, 100},
        {"SE_n", "640", Setting::NTop, 640},
        {"logo_Top", "123456789012", Setting::LogoTop, 2000},
        {"logo_width", "3", Setting::LogoWidth, 5},
        {"SE_BKColor", "99", Setting::PureRandomInterval, 60},
        {"RepeatDelay", "99", Setting::RepeatDelay, 60},
        {"ScrollDelay", "300", Setting::ScrollDelay, 200},
        {"ScrollDelay", "2", Setting::ScrollDelay, 5},
        {"SE_step", "5", Setting::Step, 3},
        {"SE_step", "-2", Setting::Step, 1},
    };
    for (const bool byEnter : {false, true}) {
        for (const Case& c : cases) {
            const std::string label =
                std::string(c.control) + " " + c.typed + (byEnter ? " Enter" : " Tab");
            std::filesystem::remove(iniPath());
            seed().WriteInteger("System", "Mode", 1);  // the colour controls usable too
            auto setup = open();
            setup->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(setup.get()));
            QSpinBox* box = spin(*setup, c.control);
            auto* pages = find<QTabWidget>(*setup, "pgc1");
            // Walking up the parents selects the tab page holding the box; a box on a hidden page
            // would refuse focus.
            for (QWidget* page = box->parentWidget(); page; page = page->parentWidget())
                if (pages->indexOf(page) >= 0)
                    pages->setCurrentWidget(page);
            box->setFocus();
            ASSERT_TRUE(box->hasFocus()) << label;

            // Ctrl+A selects the box's text, so the typed digits replace the value rather than
            // join it.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            // Return both ends the typing and, through the default button, confirms the dialog.
            if (byEnter) {
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                QTest::keyClick(box, Qt::Key_Tab);
                EXPECT_FALSE(box->hasFocus()) << label;
                // Leaving the box by Tab must already have pulled the typed value to the nearer
                // limit before OK is clicked.
                EXPECT_EQ(box->value(), c.stored) << label;
                find<QPushButton>(*setup, "btn_save")->click();
            }
            EXPECT_EQ(setup->result(), QDialog::Accepted) << label;
            EXPECT_EQ(readInt(c.setting), c.stored) << label;
        }
    }
}

TEST_F(SettingsDialog, CaptionsFollowWhetherTheDateIsADeadline)
{
    auto setup = open();
    auto* picker = find<QDateEdit>(*setup, "DateTimePicker");
    struct Case {
        QDate date;
        const char* first;
        const char* start;
    };
    // The cases imply that today is 2024-01-11. Any later date is a deadline and reads 剩 and 截止日期,
    // while today or earlier reads 第 and 起始日期.
    const Case cases[] = {
        {QDate(2024, 1, 12), "剩", "截止日期"},
        {QDate(2024, 1, 11), "第", " 起始日期"},  // today counts as a start
        {QDate(2099, 12, 31), "剩", "截止日期"},
        {QDate(2024, 1, 10), "第", " 起始日期"},
    };
    for (const Case& c : cases) {
        picker->setDate(c.date);
        EXPECT_EQ(find<QLabel>(*setup, "lbl_first")->text(), QString::fromUtf8(c.first));
        EXPECT_EQ(find<QLabel>(*setup, "lbl_start")->text(), QString::fromUtf8(c.start));
    }
    // The prefix the saver uses is the user's; the captions only suggest it.
    EXPECT_EQ(find<QLineEdit>(*setup, "edt_di_hai")->text(), QStringLiteral("第"));
}

TEST_F(SettingsDialog, ATypedStartDateIsStoredYearFirstAndRelabelsTheCaptions)
{
    // How the field is entered; the whole date is selected each way, so typing replaces it.
    enum class Entry { Tab, ClickAndSelectAll, TripleClick };
    // What is typed key by key; then the field is left by Tab and 确定 clicked, or Enter confirms.
    struct Case {
        const char* typed;
        const char* stored;
        const char* caption;
    };
    // Slashes, dashes, dots, full-width digits and 年月日 all parse. The date is stored year first
    // without zero padding, so "2030.01.09" becomes "2030/1/9". An impossible or partial date
    // leaves the default 2004/10/2.
    const Case cases[] = {
        {"2030/1/1", "2030/1/1", "截止日期"},         {"2030-1-1", "2030/1/1", "截止日期"},
        {"2030/10/11", "2030/10/11", "截止日期"},     {"2030.01.09", "2030/1/9", "截止日期"},
        {"２０３０／１／２", "2030/1/2", "截止日期"},  // as a Chinese input method types
        {"2030年1月3日", "2030/1/3", "截止日期"},     {"1999/12/31", "1999/12/31", " 起始日期"},
        {"2030/2/30", "2004/10/2", " 起始日期"},  // no such day: the shown date stays
        {"2030/1", "2004/10/2", " 起始日期"},     // half a date likewise
    };
    // Three ways in, two ways out and nine texts make 54 rounds, each on a fresh settings folder.
    for (const Entry entry : {Entry::Tab, Entry::ClickAndSelectAll, Entry::TripleClick}) {
        for (const bool byEnter : {false, true}) {
            for (const Case& c : cases) {
                const std::string label = std::to_string(static_cast<int>(entry)) + " " + c.typed +
                                          (byEnter ? " Enter" : " Tab");
                std::filesystem::remove(iniPath());
                auto setup = open();
                setup->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(setup.get()));
                auto* picker = find<QDateEdit>(*setup, "DateTimePicker");
                // The mouse clicks go to the picker's inner line edit, where the text is.
                auto* text = picker->findChild<QLineEdit*>();
                ASSERT_TRUE(text);
                switch (entry) {
                case Entry::Tab:
                    // The keyboard starts in the title field, so one Tab reaches the date picker.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    break;
                case Entry::ClickAndSelectAll:
                    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(20, text->height() / 2));
                    QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
                    break;
                case Entry::TripleClick:
                    // A double click followed by a click makes the triple click that selects the
                    // whole field.
                    QTest::mouseDClick(text, Qt::LeftButton, {}, QPoint(20, text->height() / 2));
                    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(20, text->height() / 2));
                    break;
                }
                ASSERT_TRUE(picker->hasFocus()) << label;
                // TypeText sends full-width and Chinese characters as input-method commits, as a
                // real Chinese input method would.
                TypeText(QApplication::focusWidget(), QString::fromUtf8(c.typed));
                if (byEnter) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                } else {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    EXPECT_FALSE(picker->hasFocus()) << label;
                    // The caption is checked only on the Tab path, since Return closes the dialog
                    // at once.
                    EXPECT_EQ(find<QLabel>(*setup, "lbl_start")->text(),
                              QString::fromUtf8(c.caption))
                        << label;
                    find<QPushButton>(*setup, "btn_save")->click();
                }
                EXPECT_EQ(setup->result(), QDialog::Accepted) << label;
                EXPECT_EQ(SettingsFile(iniPath()).ReadString("System", "StartDate", ""), c.stored)
                    << label;
            }
        }
    }
}

TEST_F(SettingsDialog, ArrowKeysStepTheYearMonthOrDayUnderTheCursor)
{
    struct Case {
        std::vector<Qt::Key> keys;  // after the field is entered by Tab
        QDate shown;
    };
    // Tab enters the field on the year of 2004-10-02, so Up gives 2005 and End moves to the day.
    // Five Rights from Home put the cursor in the month. Three Ups then go 11, 12 and on to
    // January of the next year, giving 2005-01-02.
    const Case cases[] = {
        {{Qt::Key_Up}, QDate(2005, 10, 2)},
        {{Qt::Key_Down, Qt::Key_Down}, QDate(2002, 10, 2)},
        {{Qt::Key_End, Qt::Key_Down}, QDate(2004, 10, 1)},
        {{Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
          Qt::Key_Up, Qt::Key_Up, Qt::Key_Up},
         QDate(2005, 1, 2)},
        // A stepped field stays selected: digits typed next replace it.
        {{Qt::Key_End, Qt::Key_Up, Qt::Key_1, Qt::Key_5}, QDate(2004, 10, 15)},
    };
    for (const Case& c : cases) {
        auto setup = open();
        setup->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(setup.get()));
        auto* picker = find<QDateEdit>(*setup, "DateTimePicker");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(picker->hasFocus());
        for (const Qt::Key key : c.keys)
            QTest::keyClick(picker, key);
        QTest::keyClick(picker, Qt::Key_Tab);
        // The key count identifies the failing case.
        EXPECT_EQ(picker->date(), c.shown) << c.keys.size();
    }
}

TEST_F(SettingsDialog, ADatePickedInTheDropDownCalendarIsStored)
{
    auto setup = open();
    setup->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(setup.get()));
    auto* picker = find<QDateEdit>(*setup, "DateTimePicker");
    // The drop-down button sits at the right end of the field.
    QTest::mouseClick(picker, Qt::LeftButton, {},
                      QPoint(picker->width() - 6, picker->height() / 2));
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_TRUE(calendar && calendar->isVisible());
    auto* days = find<QWidget>(*calendar, "qt_calendar_calendarview");
    // In the calendar's day grid, Down moves one week, from 2004-10-02 to 10-09, and Return picks
    // it.
    QTest::keyClick(days, Qt::Key_Down);  // a week later
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(picker->date(), QDate(2004, 10, 9));
    find<QPushButton>(*setup, "btn_save")->click();
    // The picked date is stored as "2004/10/9", the same form as a typed one.
    EXPECT_EQ(SettingsFile(iniPath()).ReadString("System", "StartDate", ""), "2004/10/9");
}

TEST_F(SettingsDialog, TheDropDownCalendarIsHeadedAsTheLocaleWritesAMonth)
{
    struct Case {
        const char* locale;
        const char* first;  // left of the two heading buttons, then right
        const char* second;
        const char* nextMonth;
    };
    const Case cases[] = {
        {"zh_CN", "2004年", "10月", "11月"},
        {"en_US", "October", "2004", "November"},
    };
    for (const Case& c : cases) {
        // The default locale is saved and put back after each round, so the later tests see the
        // locale they started with.
        const QLocale before;
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        auto setup = open();
        QCalendarWidget* calendar = find<QDateEdit>(*setup, "DateTimePicker")->calendarWidget();
        ASSERT_TRUE(calendar) << c.locale;
        auto* month = find<QToolButton>(*calendar, "qt_calendar_monthbutton");
        auto* year = find<QToolButton>(*calendar, "qt_calendar_yearbutton");
        auto* bar = find<QWidget>(*calendar, "qt_calendar_navigationbar");
        // The heading's order is read from the navigation bar's layout, because zh_CN shows the
        // year before the month.
        const bool yearFirst = bar->layout()->indexOf(year) < bar->layout()->indexOf(month);
        EXPECT_EQ((yearFirst ? year : month)->text(), QString::fromUtf8(c.first)) << c.locale;
        EXPECT_EQ((yearFirst ? month : year)->text(), QString::fromUtf8(c.second)) << c.locale;
        calendar->showNextMonth();
        EXPECT_EQ(month->text(), QString::fromUtf8(c.nextMonth)) << c.locale;
        QLocale::setDefault(before);
    }
}

TEST_F(SettingsDialog, AStoredFutureDateLabelsTheDeadlineFromTheStart)
{
    // A start date after the dialog's today must turn the captions to the deadline form as the
    // dialog opens, before any edit.
    seed().WriteDate("System", "StartDate", EncodeDate(2025, 1, 1));
    auto setup = open();
    EXPECT_EQ(find<QLabel>(*setup, "lbl_first")->text(), QStringLiteral("剩"));
    EXPECT_EQ(find<QLabel>(*setup, "lbl_start")->text(), QStringLiteral("截止日期"));
}

TEST_F(SettingsDialog, TheProgramsOwnFolderIsRefusedAsPictureFolder)
{
    // Stored: refused while the dialog opens.
    seed().WriteString("Water", "WaterDirectory", dir.path());
    auto setup = open();
    auto* folder = find<DirectoryEdit>(*setup, "WaterDirectory");
    // Opening on a stored own folder shows exactly one message and empties the field.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("请不要选择程序所在路径!"));
    EXPECT_TRUE(folder->text().isEmpty());

    // Chosen in the folder browser.
    folder->setFolderBrowser(
        [this](QWidget*, const QString&) { return QString::fromStdString(dir.path()); });
    // The folder browser is replaced with one that returns the program's folder; choosing it adds
    // the second message and leaves the field empty.
    folder->browseButton()->click();
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(folder->text().isEmpty());

    // Typed key by key on the way to a subfolder: refused the moment it names the folder.
    const QString subfolder = QString::fromStdString(dir.path() + "/pic");
    // Characters are inserted one at a time. When the text equals the folder it is refused and
    // cleared, so only the "/pic" inserted after that remains.
    for (const QChar character : subfolder)
        folder->lineEdit()->insert(QString(character));
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(folder->text(), QStringLiteral("/pic"));

    // Near misses pass: a subfolder, a trailing separator, another letter case.
    for (const std::string& text : {dir.path() + "/pic", dir.path() + "/", dir.path() + "X"}) {
        folder->setText(QString::fromStdString(text));
        EXPECT_EQ(folder->text().toStdString(), text);
    }
    // The three near paths are kept as given and add no message.
    EXPECT_EQ(messages.size(), 3u);
}

TEST_F(SettingsDialog, AReadOnlySettingsFileReportsTheErrorAndKeepsTheDialogOpen)
{
    seed().WriteString("System", "Title", "旧标题");
    const std::string before = ReadFileBytes(iniPath());
    // Mode 0444 makes the settings file read-only, so the save must fail before anything changes.
    std::filesystem::permissions(iniPath(), std::filesystem::perms(0444));

    auto setup = open();
    find<QLineEdit>(*setup, "edt_bdz")->setText(QStringLiteral("新标题"));
    find<QPushButton>(*setup, "btn_save")->click();
    ASSERT_EQ(errors.size(), 1u);
    // The error names the file in English, and result 0 shows the dialog was neither accepted nor
    // rejected.
    EXPECT_EQ(errors[0].toStdString(), "Unable to write to " + iniPath());
    EXPECT_TRUE(setup->isVisible());
    EXPECT_EQ(setup->result(), 0);
    EXPECT_EQ(ReadFileBytes(iniPath()), before);

    // Once the file can be written again, OK saves and closes.
    std::filesystem::permissions(iniPath(), std::filesystem::perms(0644));
    find<QPushButton>(*setup, "btn_save")->click();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(setup->isVisible());
    EXPECT_EQ(SettingsFile(iniPath()).ReadString("System", "Title", ""), "新标题");
}

// OK while another program holds the settings file's lock waits for it without blocking: the
// dialog goes on answering (a tab click takes), shows that it waits, and saves once the lock is
// free.
TEST_F(SettingsDialog, OkWaitsForABusyLockWithoutBlockingAndSavesOnceItIsFree)
{
    seed().WriteString("System", "Title", "旧标题");
    // The test takes the settings lock itself with no wait and keeps it until held is reset.
    auto held =
        std::make_unique<FileLock>(SettingsLockPath(iniPath()), std::chrono::milliseconds(0), true);
    ASSERT_TRUE(held->locked());

    auto setup = open();
    find<QLineEdit>(*setup, "edt_bdz")->setText(QStringLiteral("新标题"));
    QPushButton* ok = find<QPushButton>(*setup, "btn_save");
    // The click returns while the save waits; the disabled OK with a changed caption is the sign
    // of that wait.
    ok->click();
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_TRUE(setup->isVisible());
    EXPECT_FALSE(ok->isEnabled()) << "the wait shows on the OK button";
    EXPECT_NE(ok->text(), QStringLiteral("确定"));

    auto* tabs = find<QTabWidget>(*setup, "pgc1");
    QTabBar* bar = tabs->tabBar();
    // A click on tab 2 taking effect proves the event loop still runs during the wait, and the
    // file still holds the old title.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(SettingsFile(iniPath()).ReadString("System", "Title", ""), "旧标题");

    held.reset();
    // qWaitFor processes events for up to 5 seconds, so the waiting save can take the freed lock,
    // write the file and close the dialog.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !setup->isVisible(); }, 5000));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(SettingsFile(iniPath()).ReadString("System", "Title", ""), "新标题");
}

// A lock that another program keeps refuses the save with a message in the dialog's language
// that names the file; the dialog stays open, usable again, and nothing is written.
TEST_F(SettingsDialog, ALockThatCannotBeHadIsNamedInChineseAndNothingIsWritten)
{
    const std::string lockPath = SettingsLockPath(iniPath());
    // The helper takes a name, a factory that acquires the lock in another holder's place, and the
    // texts expected in the refusal: the file's path and 锁定.
    expectLockRefused({
        "another program keeps the lock",
        [&] { return std::make_shared<FileLock>(lockPath, std::chrono::milliseconds(0), true); },
        {iniPath(), "锁定"},
    });
}

TEST_F(SettingsDialog, APngTextureIsSavedAsAJpegWithEveryKey)
{
    WriteFileBytes(dir.file("texture.png"), EncodedImage(Swatch(Qt::yellow), "PNG"));
    auto setup = open();
    fontDialog = [this](FontEffectDialog& dialog) {
        find<QSpinBox>(dialog, "blur")->setValue(7);
        // The hook returns loadTexture's result, so a failed load stands for a cancelled font
        // dialog.
        return dialog.loadTexture(QString::fromStdString(dir.file("texture.png")));
    };
    find<QPushButton>(*setup, "btn_font_n")->click();
    setup->btn_saveClick();

    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_FALSE(setup->isVisible());
    // The PNG texture of the N style must be stored beside the settings as N.jpg in JPEG form, at
    // the swatch's size.
    const Picture stored = LoadPicture(dir.file("N.jpg"));
    EXPECT_EQ(stored.kind, PictureKind::Jpeg);
    EXPECT_EQ(stored.image.size(), Swatch(Qt::yellow).size());
    // A Mode read of 0 shows that the keys after the style were written too.
    EXPECT_EQ(readInt(Setting::Mode), 0) << "the keys after the style are written too";
    EXPECT_EQ(SettingsReader::Load(iniPath()).ReadInteger("N", "Blur", -1), 7);
}

// Every way a save can fail leaves the settings file and every texture file as they were, and
// the dialog open with the reason.
TEST_F(SettingsDialog, AFailingSaveLeavesEveryFileAsItWas)
{
    // Each case gives a name, a step that makes the save fail, a step that undoes it, and the file
    // the reason must name. The cases are a read-only Title.jpg, a folder in place of Week.jpg and
    // a read-only settings file.
    expectFailingSavesLeaveEveryFile({
        {"read-only texture", [](const TempDir& d) { SetPermissions(d.file("Title.jpg"), 0444); },
         [](const TempDir& d) { SetPermissions(d.file("Title.jpg"), 0644); }, "Title.jpg"},
        {"folder in place of a texture",
         [](const TempDir& d) { std::filesystem::create_directory(d.file("Week.jpg")); },
         [](const TempDir& d) { std::filesystem::remove(d.file("Week.jpg")); }, "Week.jpg"},
        {"read-only settings file",
         [](const TempDir& d) { SetPermissions(d.file("ScreenSaver.ini"), 0444); },
         [](const TempDir& d) { SetPermissions(d.file("ScreenSaver.ini"), 0644); },
         "ScreenSaver.ini"},
    });
}

TEST_F(SettingsDialog, TextWithoutACodePage936FormIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* control;
        QString text;
        const char* field;
    };
    // The emoji and the Thai letter have no code page 936 form, and a line break does not fit a
    // one-line key; each must be refused with a message naming its field.
    const Case cases[] = {
        {"edt_bdz", QStringLiteral("计时 😀"), "标题"},
        {"edt_di_hai", QStringLiteral("\u0E01"), "天数前缀"},  // Thai has no GBK form
        {"edt_bdz", QStringLiteral("两\n行"), "标题"},
    };
    for (const Case& c : cases) {
        // Messages are cleared each round, so exactly one message must come from this round's
        // save.
        messages.clear();
        auto setup = open();
        find<QLineEdit>(*setup, c.control)->setText(c.text);
        setup->btn_saveClick();
        ASSERT_EQ(messages.size(), 1u) << c.control;
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.field))) << messages[0].toStdString();
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(setup->isVisible());
        // Refusal happens before any writing, so no settings file appears.
        EXPECT_FALSE(std::filesystem::exists(iniPath()));
    }

    auto setup = open();
    find<DirectoryEdit>(*setup, "WaterDirectory")->setText(QStringLiteral("/srv/😀"));
    setup->btn_saveClick();
    // messages is not cleared before this last check, so the newest message is the one that must
    // name the picture folder.
    EXPECT_TRUE(messages.back().contains(QStringLiteral("图片目录")));
    EXPECT_FALSE(std::filesystem::exists(iniPath()));
}

TEST_F(SettingsDialog, AnUndecodableTextureIsReportedAndTheRestStillLoads)
{
    {
        SettingsFile file = seed();
        file.WriteInteger("Week", "Texture", 1);
        file.WriteInteger("Week", "FontSize", 22);
        file.WriteInteger("Scroll", "Step", 2);
    }
    // Texture is switched on for Week, but its file holds no picture, so only that style's texture
    // must fail to load.
    WriteFileBytes(dir.file("Week.jpg"), "not a picture");
    auto setup = open();
    // The one error names Week.jpg, while the Week font size and the scroll step still load.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Week.jpg"))) << errors[0].toStdString();
    EXPECT_EQ(setup->weekStyle().font.Size, 22);
    EXPECT_TRUE(setup->weekStyle().effect.Texture.Picture.isEmpty());
    EXPECT_EQ(spin(*setup, "SE_step")->value(), 2);
}

namespace {

// Everything the saver takes from a settings folder, as text: each key of the table as the saver
// reads it, and each label style as it would be written again, its texture picture included.
std::string SaverView(const std::string& iniPath, const DefaultContext& context)
{
    // Each key of the table becomes one line, read with the same context the saver would use. Each
    // style is then saved on its own into an empty document, and its bytes are added together with
    // each side file's name and a hash of its bytes.
    const SettingsReader file = SettingsReader::Load(iniPath);
    std::string view;
    for (const SettingKeyInfo& info : AllSettingKeys()) {
        view += std::string(info.section) + "/" + info.key + "=";
        switch (info.type()) {
        case SettingType::String:
            view += ReadStringSetting(file, info.id, context);
            break;
        case SettingType::Integer:
            view += std::to_string(ReadIntegerSetting(file, info.id, context));
            break;
        case SettingType::Boolean:
            view += std::to_string(ReadBoolSetting(file, info.id, context));
            break;
        case SettingType::Date:
            view += std::to_string(ReadDateSetting(file, info.id, context));
            break;
        }
        view += "\n";
    }
    for (const char* section : LabelStyleSections()) {
        LabelStyle style;
        // An empty optional means the style loaded without a problem.
        EXPECT_EQ(LoadLabelStyle(file, style, section), std::nullopt);
        // A fresh IniDocument per style keeps only that style's keys and side files in its part of
        // the view.
        SettingsEdit written(iniPath, IniDocument());
        SaveLabelStyle(written, style, section);
        view += written.document().ToBytes();
        for (const SideFile& side : written.sideFiles())
            view += side.name + " " + std::to_string(std::hash<std::string>()(side.bytes)) + "\n";
    }
    return view;
}

}  // namespace

TEST_F(SettingsDialog, OkWithoutChangesLeavesTheSaverAsItWas)
{
    // A first run (no settings file, a texture picture beside the program), and a file the Windows
    // program wrote, whose keys keep their meaning; on screens whose default line positions lie
    // below, inside and above the classic range of 100 to 1000.
    for (const bool windowsFile : {false, true}) {
        for (const int height : {600, 1080, 1440}) {
            const std::string label =
                (windowsFile ? "Windows file, " : "first run, ") + std::to_string(height);
            // Removing the three files makes each round start from its own state, so a file from
            // the last round is not mistaken for this one's.
            for (const char* name : {"ScreenSaver.ini", "N.jpg", "Week.jpg"})
                std::filesystem::remove(dir.file(name));
            if (windowsFile) {
                SettingsFile file = seed();
                file.WriteBool("System", "Lunar", false);
                for (const char* key : {"Left", "Top", "Width", "Height"})
                    file.WriteInteger("LOGO", key, 100);
                file.WriteString("N", "FontName", "黑体");
                file.WriteBool("N", "Shadow", false);
                file.WriteBool("N", "Texture", false);
                file.WriteBool("Week", "Texture", true);
                WriteFileBytes(dir.file("Week.jpg"), EncodeJpeg(Swatch(Qt::blue)).toStdString());
            } else {
                // On the first run no settings file exists, only an N.jpg texture beside the
                // program.
                WriteFileBytes(dir.file("N.jpg"), EncodeJpeg(Swatch(Qt::red)).toStdString());
            }
            // The view before OK uses the same screen height as the dialog, so defaults derived
            // from the height agree on both sides.
            const DefaultContext screen{height, settingsDirectory()};
            const std::string before = SaverView(iniPath(), screen);

            screenHeight = height;
            auto setup = open();
            // A real mouse click on OK goes through the same path a user takes.
            QTest::mouseClick(find<QPushButton>(*setup, "btn_save"), Qt::LeftButton);
            ASSERT_TRUE(errors.empty()) << label << ": " << errors.front().toStdString();
            EXPECT_EQ(setup->result(), QDialog::Accepted) << label;
            EXPECT_EQ(SaverView(iniPath(), screen), before) << label;
        }
    }
}

TEST_F(SettingsDialog, AClearedTextureIsGoneAfterOkAndUntouchedAfterCancel)
{
    const std::string title = EncodeJpeg(Swatch(Qt::red)).toStdString();
    const std::string n = EncodeJpeg(Swatch(Qt::green)).toStdString();
    for (const char* button : {"btn_save", "btn_quit"}) {
        SCOPED_TRACE(button);
        std::filesystem::remove(iniPath());
        // A stretched texture mode is stored so that 1897 can check that clearing the picture
        // keeps the rest of the style.
        seed().WriteInteger("Title", "TextureMode", tmStretched);
        WriteFileBytes(dir.file("Title.jpg"), title);
        WriteFileBytes(dir.file("N.jpg"), n);
        const std::string before = ReadFileBytes(iniPath());

        auto setup = open();
        ASSERT_FALSE(setup->titleStyle().effect.Texture.Picture.isEmpty());
        fontDialog = [this](FontEffectDialog& dialog) {
            // The dialog is shown so the mouse clicks reach its real buttons.
            dialog.show();
            QTest::mouseClick(find<QPushButton>(dialog, "clearTexture"), Qt::LeftButton);
            // What the dialog then shows is what will be saved: no picture, no texture.
            EXPECT_FALSE(find<QGroupBox>(dialog, "texture")->isChecked());
            EXPECT_EQ(find<QLabel>(dialog, "texturePreview")->text(), QStringLiteral("无"));
            QTest::mouseClick(find<QPushButton>(dialog, "ok"), Qt::LeftButton);
            return dialog.result() == QDialog::Accepted;
        };
        // Page 1 holds the font buttons; the mouse click needs the button visible.
        find<QTabWidget>(*setup, "pgc1")->setCurrentIndex(1);
        QTest::mouseClick(find<QPushButton>(*setup, "btn_font_title"), Qt::LeftButton);
        QTest::mouseClick(find<QPushButton>(*setup, button), Qt::LeftButton);
        ASSERT_TRUE(errors.empty()) << errors.front().toStdString();

        EXPECT_EQ(ReadFileBytes(dir.file("N.jpg")), n);  // another style's picture stays
        if (std::string(button) == "btn_quit") {
            // After Cancel, the settings file and Title.jpg must stay byte for byte as they were,
            // although the in-memory style lost its picture.
            EXPECT_EQ(ReadFileBytes(iniPath()), before);
            EXPECT_EQ(ReadFileBytes(dir.file("Title.jpg")), title);
            continue;
        }
        // After OK, the cleared texture's file is deleted and its Texture key reads 0.
        EXPECT_FALSE(std::filesystem::exists(dir.file("Title.jpg")));
        const SettingsReader file = SettingsReader::Load(iniPath());
        EXPECT_EQ(file.ReadInteger("Title", "Texture", -1), 0);
        LabelStyle saver;
        LoadLabelStyle(file, saver, "Title");
        EXPECT_TRUE(saver.effect.Texture.Picture.isEmpty());
        EXPECT_EQ(saver.effect.Texture.Mode, tmStretched);  // the rest of the style stays
        // The next dialog opens without the picture and keeps it away.
        auto again = open();
        EXPECT_TRUE(again->titleStyle().effect.Texture.Picture.isEmpty());
        // A second dialog opened and saved on this state must not bring the picture back.
        again->btn_saveClick();
        EXPECT_FALSE(std::filesystem::exists(dir.file("Title.jpg")));
    }
}

TEST_F(SettingsDialog, AFacePickedFromTheFaceListIsStoredUnderTheNameShown)
{
    // The face list of the font-and-effect dialog, used with the mouse or the keyboard as a user
    // looks for 楷体: the file keeps the Windows face name, or the installed family chosen.
    struct Case {
        bool typed;  // the start of a name typed into the list, else the entry clicked
        const char* face;
    };
    const Case cases[] = {{false, "楷体"}, {false, "微软雅黑"}, {false, "宋体"}, {true, "Noto"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const QString face = QString::fromUtf8(c.face);
        QString chosen;
        std::filesystem::remove(iniPath());
        seed().WriteString("N", "FontName", "黑体");
        auto setup = open();
        std::string sampleFace;
        fontDialog = [&](FontEffectDialog& dialog) {
            dialog.show();
            auto* faces = find<QComboBox>(dialog, "fontName");
            // The face list opens on the stored face 黑体.
            EXPECT_EQ(faces->currentText(), QStringLiteral("黑体"));
            if (c.typed) {
                faces->setFocus();
                // Typing the start of a name moves the list to an entry beginning with it, so the
                // chosen text only has to start with the typed face.
                QTest::keyClicks(faces, face);
            } else {
                QTest::mouseClick(faces, Qt::LeftButton);  // opens the list
                QAbstractItemView* list = faces->view();
                EXPECT_TRUE(list->isVisible());
                const QModelIndex entry = faces->model()->index(faces->findText(face), 0);
                list->scrollTo(entry);
                // A release right after the list opened belongs to the opening click.
                QTest::qWait(QApplication::doubleClickInterval() + 50);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(entry).center());
                EXPECT_FALSE(list->isVisible());
            }
            chosen = faces->currentText();
            EXPECT_TRUE(chosen.startsWith(face)) << chosen.toStdString();
            // The sample's font is read inside the dialog and, at 1950, compared with the list's
            // choice.
            sampleFace = dialog.sample().font().Name;
            QTest::mouseClick(find<QPushButton>(dialog, "ok"), Qt::LeftButton);
            return dialog.result() == QDialog::Accepted;
        };
        find<QTabWidget>(*setup, "pgc1")->setCurrentIndex(1);
        QTest::mouseClick(find<QPushButton>(*setup, "btn_font_n"), Qt::LeftButton);
        EXPECT_EQ(sampleFace, chosen.toStdString());  // the sample follows the list
        QTest::mouseClick(find<QPushButton>(*setup, "btn_save"), Qt::LeftButton);
        ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
        const SettingsReader file = SettingsReader::Load(iniPath());
        // The file stores the name exactly as the list showed it, and 1955 checks that the Title
        // style kept 宋体.
        EXPECT_EQ(file.ReadString("N", "FontName", ""), chosen.toStdString());
        EXPECT_EQ(file.ReadString("Title", "FontName", ""), "宋体");  // only that style changed
    }
}
