#pragma once
// What the saver shows, apart from where it is shown: the title, the day counter, the date range
// and the calendar line over a rippling picture or a plain colour, scrolling upward in a loop.
// The full-screen window, the host's window and the snapshot each draw the same scene.

#include "saver/calendar_line.h"
#include "saver/colour_background.h"
#include "saver/logo_picture.h"
#include "saver/picture_rotation.h"
#include "saver/saver_environment.h"
#include "saver/text_block.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QRegion>
#include <QTimer>

#include <memory>
#include <string>

class PictureWorker;
class QImage;
class QPainter;
struct PreparedPicture;
struct SaverSettings;
class WaterImage;

// The saver's timers: the four of the saver's design and the frame timer of the ripples.
enum class SaverTimer { tmr_ltw, Tmr_random, Timer_scroll, Timer_delay, Frame };

// The saver's animated parts, painted in one pass, bottom up: the background colour, the water
// picture, the text block and the logo. It reads the settings once, at creation (FormCreate), and
// runs its timers from then on; every change asks its views for a repaint of the changed area.
// Background pictures are decoded on a worker thread: until the first one is ready the scene
// shows its colour with the text, and a replacement swaps in only once it is ready.
class SaverScene final : public QObject {
    Q_OBJECT
public:
    // Reads the settings (FormCreate runs here) and starts the clock of the calendar line. The
    // scene covers an area of the environment's screen size, at the origin.
    explicit SaverScene(SaverEnvironment environment, QObject* parent = nullptr);
    ~SaverScene() override;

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

    // The area the scene covers, at the origin.
    QRect area() const { return area_; }
    // Lays the background and the water out anew for the area a view settled on.
    void resize(QSize size);
    // Whether a view shows the scene on a screen: a picture that arrives then fades in; one that
    // arrives for a host's window or a snapshot shows at once.
    void setOnScreen(bool onScreen) { onScreen_ = onScreen; }

    // Paints `area` (scene coordinates) with the painter; the painter clips, the scene paints
    // at least what the area covers.
    void paint(QPainter& painter, const QRegion& area) const;
    // Paints `area` into the same place of `target`, clipped to it, without a widget.
    void render(QImage& target, const QRegion& area) const;

    // Ripples where the mouse moves or the left button is pressed (scene coordinates).
    void mouseMoved(QPoint position);
    void leftPressed(QPoint position);

    // Read access for the views, the host, the snapshot and tests.
    const StyledLabel& label(SaverLabel which) const { return text_.label(which); }
    int mode() const { return mode_; }
    // Whether mouse input closes the saver: always until the background picture shows, then as
    // set; closeOnMouseChanged tells the close hook.
    bool closeOnMouse() const { return closeOnMouse_; }
    const ScrollMotion& scrollMotion() const { return text_.motion(); }
    const PictureRotationState& pictureRotation() const { return rotation_; }
    const std::string& waterDirectory() const { return waterDirectory_; }
    QColor backgroundColour() const { return background_.colour(); }
    bool hasWaterImage() const { return water_ != nullptr; }
    const WaterImage* waterImage() const { return water_.get(); }
    const LogoPicture& logo() const { return logo_; }
    DateTime counterDate() const { return counterDate_; }
    const QTimer& timer(SaverTimer which) const;

signals:
    // Every area (scene coordinates) that changed and is to be painted again.
    void repaintRequested(const QRegion& area);
    // The background picture showed and with it the mouse setting took effect.
    void closeOnMouseChanged(bool closeOnMouse);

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
    QRect area_;
    bool onScreen_ = false;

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
    CalendarLineParts parts_;
    QString lunarText_;
    QString weekdayText_;
    QString widestTime_;  // the clock text the calendar line is sized for
    std::string waterDirectory_;
    PictureRotationState rotation_;
};
