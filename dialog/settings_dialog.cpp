#include "dialog/settings_dialog.h"

#include "calendar/day_counter.h"
#include "dialog/about_tab.h"
#include "dialog/background_tab.h"
#include "dialog/dialog_style.h"
#include "dialog/font_effect_dialog.h"
#include "dialog/fonts_tab.h"
#include "dialog/scroll_tab.h"
#include "dialog/system_tab.h"
#include "dialog/tab_controls.h"
#include "platform/app_directory.h"
#include "platform/clock.h"
#include "platform/regional_format.h"
#include "settings/file_lock.h"
#include "settings/label_style_persistence.h"
#include "settings/setting_keys.h"
#include "settings/settings_reader.h"
#include "settings/settings_transaction.h"
#include "styled_text/font_substitution.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <exception>

namespace {

constexpr int kClientWidth = 337;
constexpr int kClientHeight = 261;
// How often OK looks at a busy lock again: the save follows the other program's within this.
constexpr int kLockPollMs = 100;

// What a failed save tells the user, in the dialog's language: what failed and on which file.
QString SaveFailureText(const std::exception& error)
{
    const auto* write = dynamic_cast<const SettingsWriteError*>(&error);
    if (!write)
        return QString::fromUtf8(error.what());
    const QString file = QString::fromStdString(write->path());
    switch (write->failure()) {
    case SettingsWriteFailure::LockBusy:
        return QStringLiteral(
                   "设置文件 %1 一直被另一个程序锁定（它可能正在保存设置），"
                   "这次的设置没有保存。请稍后再按“确定”。")
            .arg(file);
    case SettingsWriteFailure::LockUnusable:
        return QStringLiteral(
                   "设置文件 %1 的锁文件 %2 无法加锁（它可能是一个符号链接），"
                   "这次的设置没有保存，以免与其他程序的保存混在一起。"
                   "请删除这个锁文件后再按“确定”。")
            .arg(file, QString::fromStdString(SettingsLockPath(write->path())));
    case SettingsWriteFailure::Unwritable:
        break;
    }
    return QString::fromUtf8(error.what());
}

}  // namespace

SetupEnvironment DefaultSetupEnvironment()
{
    SetupEnvironment environment;
    environment.settingsDirectory = SettingsDirectory();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        environment.screenHeight = screen->geometry().height();
    environment.now = [] { return SystemClock().now(); };
    environment.showMessage = [](const QString& text) {
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(),
                                 text);
    };
    environment.showError = [](const QString& text) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
    };
    environment.runFontDialog = [](FontEffectDialog& dialog) { return dialog.run(); };
    return environment;
}

Tsetup::Tsetup(SetupEnvironment environment, QWidget* parent)
    : QDialog(parent),
      environment_(std::move(environment)),
      file_(environment_.settingsDirectory + "ScreenSaver.ini")
{
    buildWindow();
    FormCreate();
}

Tsetup::~Tsetup() = default;

void Tsetup::buildWindow()
{
    setObjectName(QStringLiteral("setup"));
    setWindowTitle(QStringLiteral("Tarnik计时器屏保_设置"));
    // A title bar without system menu, minimise, maximise or close box: the dialog ends through
    // its own buttons (or Enter and Esc).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(QFont(SubstituteFontFamily(QStringLiteral("宋体")), 9));

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pgc1"));
    pages_->setTabPosition(QTabWidget::West);
    pages_->setGeometry(15, 15, 304, 192);

    systemTab_ = new SystemTab(environment_.now, pages_);
    systemTab_->setObjectName(QStringLiteral("ts_sys"));
    fontsTab_ = new FontsTab(defaultContext(), pages_);
    fontsTab_->setObjectName(QStringLiteral("TabSheet4"));
    backgroundTab_ =
        new BackgroundTab(environment_.settingsDirectory, environment_.showMessage, pages_);
    backgroundTab_->setObjectName(QStringLiteral("TabSheet1"));
    scrollTab_ = new ScrollTab(pages_);
    scrollTab_->setObjectName(QStringLiteral("TabSheet3"));
    aboutTab_ = new AboutTab(pages_);
    aboutTab_->setObjectName(QStringLiteral("ts_about"));
    pages_->addTab(systemTab_, QStringLiteral("系统设置"));
    pages_->addTab(fontsTab_, QStringLiteral("字体位置"));
    pages_->addTab(backgroundTab_, QStringLiteral("背景"));
    pages_->addTab(scrollTab_, QStringLiteral("滚动字幕"));
    pages_->addTab(aboutTab_, QStringLiteral("关于"));

    saveButton_ = new QPushButton(QStringLiteral("确定"), this);
    saveButton_->setObjectName(QStringLiteral("btn_save"));
    saveButton_->setGeometry(76, 221, 70, 24);
    saveButton_->setDefault(true);
    quitButton_ = new QPushButton(QStringLiteral("取消"), this);
    quitButton_->setObjectName(QStringLiteral("btn_quit"));
    quitButton_->setGeometry(186, 221, 70, 24);

    lockPoll_ = new QTimer(this);
    lockPoll_->setInterval(kLockPollMs);
    connect(lockPoll_, &QTimer::timeout, this, &Tsetup::pollLock);

    connect(saveButton_, &QPushButton::clicked, this, &Tsetup::btn_saveClick);
    connect(quitButton_, &QPushButton::clicked, this, &Tsetup::btn_quitClick);
    connect(fontsTab_->titleFontButton(), &QPushButton::clicked, this,
            &Tsetup::btn_font_titleClick);
    connect(fontsTab_->nFontButton(), &QPushButton::clicked, this, &Tsetup::btn_font_nClick);
    connect(fontsTab_->startEndFontButton(), &QPushButton::clicked, this,
            &Tsetup::btn_font_start_endClick);
    connect(fontsTab_->weekFontButton(), &QPushButton::clicked, this, &Tsetup::btn_font_weekClick);

    ApplySetupStyle(this);
    FitCaptions(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void Tsetup::FormCreate()
{
    // The file is read once; every control loads from that one reading.
    const SettingsReader contents = file_.Contents();
    // A settings file that is refused (no regular file, far too large) is named once here; the
    // controls show the defaults, and OK refuses to write over it.
    if (!contents.problem().empty())
        environment_.showError(QString::fromStdString(contents.problem()));
    const MainSettings values = ReadMainSettings(contents, defaultContext());
    systemTab_->load(values);

    // A texture file that cannot be decoded costs only its picture: the style and every other
    // setting still load, and the user hears which file it was.
    const std::pair<LabelStyle*, const char*> styles[] = {{&nStyle_, "N"},
                                                          {&titleStyle_, "Title"},
                                                          {&weekStyle_, "Week"},
                                                          {&startEndStyle_, "StartEnd"}};
    // A texture only fills a label, and no label of the saver is larger than its screen.
    const QSize textureBox = screen() ? screen()->size() : QSize();
    for (const auto& [style, section] : styles)
        if (const std::optional<std::string> problem =
                LoadLabelStyle(contents, *style, section, textureBox))
            environment_.showError(QString::fromStdString(*problem));

    fontsTab_->load(values);
    backgroundTab_->load(values);
    scrollTab_->load(values);

    pages_->setCurrentIndex(0);
    // Keys typed at once go to the title, not unseen to the tab bar.
    systemTab_->focusTitle();
}

void Tsetup::FormClose()
{
    // Cancel while OK waits for the lock ends the wait; nothing is written. The settings file
    // needs nothing: every write is on disk when it returns.
    setWaiting(false);
    pendingLock_.reset();
}

void Tsetup::done(int result)
{
    FormClose();
    QDialog::done(result);
}

QString Tsetup::fieldWithoutCodePage936Form() const
{
    const MainSettings values = shownSettings();
    const std::pair<std::string, const char*> fields[] = {
        {values.title, "标题"},
        {values.dayPrefix, "天数前缀"},
        {titleStyle_.font.Name, "顶端标题的字体"},
        {nStyle_.font.Name, "第n天的字体"},
        {startEndStyle_.font.Name, "起止日期的字体"},
        {weekStyle_.font.Name, "时间星期的字体"},
        {values.waterDirectory, "图片目录"}};
    // A line break would end the value's line in the file, so it counts as unsavable too.
    for (const auto& [value, field] : fields)
        if (!IsStorableSettingText(value))
            return QString::fromUtf8(field);
    return QString();
}

void Tsetup::btn_saveClick()
{
    // The settings file keeps code page 936 text; anything else would come back as question
    // marks, so such text is refused before a single key is written.
    const QString field = fieldWithoutCodePage936Form();
    if (!field.isEmpty()) {
        environment_.showMessage(
            QStringLiteral("“%1”中有设置文件无法保存的字符，请修改后再确定。").arg(field));
        return;
    }
    if (pendingLock_)
        return;  // already waiting for the lock
    std::unique_ptr<FileLock> lock;
    try {
        lock = LockSettingsFile(file_.path(), std::chrono::milliseconds(0));
    } catch (const std::exception& error) {
        showSaveError(error);
        return;
    }
    if (lock->state() != FileLock::State::Busy) {
        saveUnder(std::move(lock));
        return;
    }
    // Another program is saving: wait for it on a timer, never inside this click.
    pendingLock_ = std::move(lock);
    lockWaited_.start();
    setWaiting(true);
}

void Tsetup::pollLock()
{
    if (!pendingLock_) {
        setWaiting(false);
        return;
    }
    const bool free = pendingLock_->tryAgain();
    if (!free && pendingLock_->state() == FileLock::State::Busy &&
        lockWaited_.elapsed() < environment_.lockWait.count())
        return;
    setWaiting(false);
    saveUnder(std::move(pendingLock_));
}

void Tsetup::setWaiting(bool waiting)
{
    if (!lockPoll_)
        return;
    if (waiting) {
        lockPoll_->start();
        saveButton_->setText(QStringLiteral("等待…"));
        saveButton_->setEnabled(false);
        setCursor(Qt::BusyCursor);
    } else if (lockPoll_->isActive()) {
        lockPoll_->stop();
        saveButton_->setText(QStringLiteral("确定"));
        saveButton_->setEnabled(true);
        unsetCursor();
    }
}

void Tsetup::saveUnder(std::unique_ptr<FileLock> lock)
{
    try {
        writeSettings(std::move(lock));
    } catch (const std::exception& error) {
        // Nothing was written; the dialog stays open so the user can try again.
        showSaveError(error);
        return;
    }
    accept();
}

void Tsetup::showSaveError(const std::exception& error)
{
    environment_.showError(SaveFailureText(error));
}

void Tsetup::writeSettings(std::unique_ptr<FileLock> lock)
{
    // One save: the keys are gathered in the table's order under the file's lock and reach the
    // disk together with the texture pictures, or, on any error, nothing does.
    SettingsTransaction save(file_.path(), std::move(lock));
    SettingsEdit& edit = save.edit();
    const MainSettings values = shownSettings();
    for (const SettingKeyInfo& info : AllSettingKeys()) {
        // The label styles go between the calendar line's switches and the line positions, where
        // every file the dialog wrote has them.
        if (info.id == Setting::TitleTop) {
            SaveLabelStyle(edit, titleStyle_, "Title");
            SaveLabelStyle(edit, nStyle_, "N");
            SaveLabelStyle(edit, startEndStyle_, "StartEnd");
            SaveLabelStyle(edit, weekStyle_, "Week");
            for (const std::string& section : clearedTextures_)
                edit.RemoveSideFile(TextureFileName(section));
        }
        // An interval the list has no entry for stays as it is stored.
        if (info.id == Setting::WaterRandomInterval && !backgroundTab_->pictureIntervalChosen())
            continue;
        WriteMainSetting(edit, info.id, values);
    }
    save.Commit();
}

MainSettings Tsetup::shownSettings() const
{
    MainSettings values;
    systemTab_->store(values);
    fontsTab_->store(values);
    backgroundTab_->store(values);
    scrollTab_->store(values);
    return values;
}

void Tsetup::btn_quitClick()
{
    reject();
}

void Tsetup::btn_font_titleClick()
{
    editStyle(titleStyle_, "Title", QString::fromStdString(shownSettings().title));
}

void Tsetup::btn_font_nClick()
{
    editStyle(nStyle_, "N", QString::fromStdString(DayCounterText(shownSettings().dayPrefix, 100)));
}

void Tsetup::btn_font_start_endClick()
{
    editStyle(startEndStyle_, "StartEnd",
              QString::fromStdString(DateRangeText(shownSettings().startDate, environment_.now())));
}

void Tsetup::btn_font_weekClick()
{
    const DateTime now = environment_.now();
    const ClockTime time = TimeOfDay(now);
    editStyle(
        weekStyle_, "Week",
        LongTimeText(time.hour, time.minute, time.second) + QStringLiteral(" ") + WeekdayName(now));
}

void Tsetup::editStyle(LabelStyle& style, const char* section, const QString& sampleText)
{
    FontEffectDialog dialog(this);
    dialog.setEffect(style.effect);
    dialog.setLabelFont(style.font);
    dialog.setSampleText(sampleText);
    if (!environment_.runFontDialog(dialog))
        return;
    style.effect = dialog.effect();
    style.font = dialog.labelFont();
    // A picture loaded after a clearing replaces the file instead.
    if (dialog.textureCleared())
        clearedTextures_.insert(section);
    else if (!style.effect.Texture.Picture.isEmpty())
        clearedTextures_.erase(section);
}

DefaultContext Tsetup::defaultContext() const
{
    return {environment_.screenHeight, environment_.settingsDirectory};
}
