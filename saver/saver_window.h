#pragma once
// The full-screen saver window: the title, the day counter, the date range and the calendar line
// over a rippling picture or a plain colour, scrolling upward in a loop, closed by the first key
// or (unless the mouse is meant to play with the ripples) the first mouse input.

#include "saver/calendar_line.h"
#include "saver/close_rules.h"
#include "saver/colour_background.h"
#include "saver/logo_picture.h"
#include "saver/picture_rotation.h"
#include "saver/saver_environment.h"
#include "saver/text_block.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

class CloseHookFilter;
class PictureWorker;
struct PreparedPicture;
struct SaverSettings;
class WaterImage;

// The window's timers: the four of the saver's design and the frame timer of the ripples.
enum class SaverTimer { tmr_ltw, Tmr_random, Timer_scroll, Timer_delay, Frame };

// The saver window. Everything on it is painted by the window itself in one pass, bottom up: the
// background colour, the water picture, the text block and the logo. Background pictures are
// decoded on a worker thread: until the first one is ready the window shows its colour with the
// text, and a replacement swaps in only once it is ready.
class TfrmScreenSaver final : public QWidget {
    Q_OBJECT
public:
    // Creates the window (FormCreate runs here); it is shown by the caller.
    explicit TfrmScreenSaver(SaverEnvironment environment, QWidget* parent = nullptr);
    ~TfrmScreenSaver() override;

    // Installs the close hook that matches closeOnMouse_; runs once, at the first show.
    void FormShow();

    void UpdateDayCounter();
    void UpdateCalendarLine();
    void tmr_ltwTimer();
    void Timer_scrollTimer();
    void Timer_delayTimer();
    void Tmr_randomTimer();
    // Runs the water by the given milliseconds and repaints what changed.
    void advanceWater(int elapsedMs);
    // A background picture is being decoded.
    bool pictureLoading() const;
    // Waits for the picture being decoded, if any, and shows it now (the snapshot, tests).
    void finishPictureLoading();

    // Read access for the host, the snapshot and tests.
    const StyledLabel& label(SaverLabel which) const { return text_.label(which); }
    int mode() const { return mode_; }
    bool closeOnMouse() const { return closeOnMouse_; }
    QPoint mouseStart() const { return mouseStart_; }
    const ScrollMotion& scrollMotion() const { return text_.motion(); }
    const PictureRotationState& pictureRotation() const { return rotation_; }
    const std::string& waterDirectory() const { return waterDirectory_; }
    QColor backgroundColour() const { return background_.colour(); }
    bool hasWaterImage() const { return water_ != nullptr; }
    const WaterImage* waterImage() const { return water_.get(); }
    const LogoPicture& logo() const { return logo_; }
    DateTime counterDate() const { return counterDate_; }
    const QTimer& timer(SaverTimer which) const;
    // The installed close hook; null before the window was shown.
    const CloseHookFilter* closeHook() const { return hook_; }

signals:
    // Every area the window asks to have repainted, whether it is shown or not: a host that draws
    // the window into another program's window follows these.
    void repaintRequested(const QRegion& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FormCreate();
    void setUpBackground(const SaverSettings& settings);
    void setUpPictureMode(const SaverSettings& settings);
    void setUpColourMode(const SaverSettings& settings);
    void setUpScrolling(const SaverSettings& settings);
    void setUpLogo(const SaverSettings& settings);
    // The lunar and weekday parts of the calendar line for the date of `now`.
    void composeDayTexts(DateTime now);
    // Arms clockTimer_ for the start of the next second.
    void startClockTimer();
    void replacePictureIfDue();
    // What a picture being decoded is for: the one chosen at creation, or a replacement.
    enum class PictureUse { Start, Replacement };
    void loadBackgroundPicture(const std::string& path, PictureUse use);
    void showBackgroundPicture(PreparedPicture prepared, PictureUse use);
    void finishReplacement();
    void setLabelText(SaverLabel which, const QString& text);
    void updateArea(const QRegion& changed);

    SaverEnvironment env_;

    ColourBackground background_;
    std::unique_ptr<WaterImage> water_;
    TextBlock text_;
    LogoPicture logo_;

    // The Windows program's tmr_ltw, Tmr_random, Timer_scroll and Timer_delay; their handlers keep
    // those names.
    QTimer clockTimer_;
    QTimer colourTimer_;
    QTimer scrollTimer_;
    QTimer repeatDelayTimer_;
    QTimer frameTimer_;
    QElapsedTimer frameClock_;
    std::unique_ptr<PictureWorker> pictures_;

    std::string dayPrefix_;
    bool addOne_ = false;
    DateTime startDate_ = 0;
    DateTime counterDate_ = 0;
    int mode_ = 0;
    bool closeOnMouse_ = true;
    bool onMouseClose_ = true;  // the setting; closeOnMouse_ follows it once the picture shows
    QPoint mouseStart_;
    CalendarLineParts parts_;
    QString lunarText_;
    QString weekdayText_;
    QString widestTime_;  // the clock text the calendar line is sized for
    std::string waterDirectory_;
    PictureRotationState rotation_;

    CloseHookFilter* hook_ = nullptr;
};
