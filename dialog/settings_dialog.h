#pragma once
// The settings dialog: shows every setting of the settings file on five tabs, lets the user pick
// the font and text effect of the saver's four text lines, and writes everything back on OK.

#include "calendar/date_time.h"
#include "label_style/label_style.h"
#include "settings/setting_keys.h"
#include "settings/settings_file.h"

#include <QDialog>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

class AboutTab;
class BackgroundTab;
class FileLock;
class FontEffectDialog;
class FontsTab;
class QPushButton;
class QTabWidget;
class QTimer;
class ScrollTab;
class SystemTab;

// What the settings dialog takes from its surroundings. Tests replace any part of it, so that no
// modal box or system dialog blocks them.
struct SetupEnvironment {
    std::string settingsDirectory;  // the settings folder with its trailing separator
    int screenHeight = 0;           // of the primary screen, for the default line positions
    std::function<DateTime()> now;  // the local date and time
    // A modal message box with an information text.
    std::function<void(const QString&)> showMessage;
    // The application's error box, for failures that stop an action.
    std::function<void(const QString&)> showError;
    // Runs the font-and-effect dialog modally; true when the user confirmed.
    std::function<bool(FontEffectDialog&)> runFontDialog;
    // How long OK waits for another program's save to release the settings file.
    std::chrono::milliseconds lockWait{10000};
};

// The environment of a real run: the settings folder, the primary screen, the local clock,
// message boxes and the modal font-and-effect dialog.
SetupEnvironment DefaultSetupEnvironment();

// The settings dialog "Tarnik计时器屏保_设置". It keeps the settings file open while it lives.
class Tsetup : public QDialog {
    Q_OBJECT
public:
    explicit Tsetup(SetupEnvironment environment, QWidget* parent = nullptr);
    ~Tsetup() override;

    // Handlers of the dialog's own buttons.
    void btn_saveClick();
    void btn_quitClick();
    void btn_font_titleClick();
    void btn_font_nClick();
    void btn_font_start_endClick();
    void btn_font_weekClick();

    // The four text styles being edited, as they will be saved.
    const LabelStyle& titleStyle() const { return titleStyle_; }
    const LabelStyle& nStyle() const { return nStyle_; }
    const LabelStyle& startEndStyle() const { return startEndStyle_; }
    const LabelStyle& weekStyle() const { return weekStyle_; }

    void done(int result) override;

private:
    void FormCreate();
    void FormClose();
    void buildWindow();
    void editStyle(LabelStyle& style, const char* section, const QString& sampleText);
    // The name of the first field whose text the settings file cannot hold (a character without a
    // code page 936 form, or a line break), or empty.
    QString fieldWithoutCodePage936Form() const;
    // OK once the settings file's lock is held: writes, and closes the dialog on success.
    void saveUnder(std::unique_ptr<FileLock> lock);
    void writeSettings(std::unique_ptr<FileLock> lock);
    // Tries the busy lock again; saves once it is free, gives up after the wait.
    void pollLock();
    // Shows or ends the wait for the lock on the OK button and the cursor.
    void setWaiting(bool waiting);
    void showSaveError(const std::exception& error);
    // Every main key as the tabs show it now; the picture interval only while its list shows a
    // choice.
    MainSettings shownSettings() const;
    // What the defaults of the settings depend on here: the screen and the settings folder.
    DefaultContext defaultContext() const;

    SetupEnvironment environment_;
    SettingsFile file_;

    // The pages and buttons keep the Windows program's object names (pgc1, ts_sys, TabSheet1…),
    // by which tests and the layout find them.
    QTabWidget* pages_ = nullptr;
    SystemTab* systemTab_ = nullptr;
    FontsTab* fontsTab_ = nullptr;
    BackgroundTab* backgroundTab_ = nullptr;
    ScrollTab* scrollTab_ = nullptr;
    AboutTab* aboutTab_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* quitButton_ = nullptr;

    // While another program holds the settings file's lock, OK waits for it on a timer, so the
    // dialog goes on painting and answering.
    std::unique_ptr<FileLock> pendingLock_;
    QTimer* lockPoll_ = nullptr;
    QElapsedTimer lockWaited_;

    // The styles of the sections Title, N, StartEnd and Week between loading, editing and saving.
    LabelStyle titleStyle_;
    LabelStyle nStyle_;
    LabelStyle startEndStyle_;
    LabelStyle weekStyle_;
    // The style sections whose texture picture the user cleared: OK removes their picture files.
    std::set<std::string> clearedTextures_;
};
