#include "saver/saver_window.h"

#include "calendar/day_counter.h"
#include "label_style/colours.h"
#include "picture_value/picture.h"
#include "platform/clock.h"
#include "platform/regional_format.h"
#include "saver/close_hook_filter.h"
#include "saver/keyboard_grab.h"
#include "saver/picture_choice.h"
#include "saver/picture_worker.h"
#include "saver/random_source.h"
#include "saver/saver_settings.h"
#include "saver/window_timers.h"
#include "settings/settings_reader.h"
#include "styled_text/text_effect_renderer.h"
#include "water/water_image.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

#include <algorithm>

namespace {

// A picture that arrives while the saver is on the screen fades in over this time.
constexpr int kPictureFadeMs = 400;

}  // namespace

TfrmScreenSaver::TfrmScreenSaver(SaverEnvironment environment, QWidget* parent)
    : QWidget(parent),
      env_(std::move(environment)),
      background_(*env_.random, QRect(QPoint(), env_.screen.size()))
{
    if (!env_.report)
        env_.report = ReportToStderr;
    if (!env_.cursorPosition)
        env_.cursorPosition = [] { return QCursor::pos(); };
    if (!env_.decodePicture)
        env_.decodePicture = PreparePicture;
    pictures_ = std::make_unique<PictureWorker>(env_.decodePicture);

    setWindowTitle(QStringLiteral("Tarnik计时器屏保"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Every pixel is painted by paintEvent, so Qt need not clear anything first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setGeometry(env_.screen);

    // The clock of the calendar line is refreshed as each second begins, so it is set anew for
    // every tick; a precise timer keeps the tick from falling into the second before.
    clockTimer_.setSingleShot(true);
    clockTimer_.setTimerType(Qt::PreciseTimer);
    colourTimer_.setInterval(10000);
    scrollTimer_.setInterval(10000);
    repeatDelayTimer_.setInterval(10000);
    connect(&clockTimer_, &QTimer::timeout, this, &TfrmScreenSaver::tmr_ltwTimer);
    connect(&colourTimer_, &QTimer::timeout, this, &TfrmScreenSaver::Tmr_randomTimer);
    connect(&scrollTimer_, &QTimer::timeout, this, &TfrmScreenSaver::Timer_scrollTimer);
    connect(&repeatDelayTimer_, &QTimer::timeout, this, &TfrmScreenSaver::Timer_delayTimer);
    frameTimer_.setInterval(WaterImage::kStepMs);
    // Frames at an even pace: a coarse timer may come up to a twentieth of its interval late.
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, [this] {
        advanceWater(static_cast<int>(std::min<qint64>(frameClock_.restart(), 1000)));
    });

    water_ = std::make_unique<WaterImage>();
    water_->ClickBlob = 400;
    water_->Damping = 30;
    water_->Radius = 0;
    water_->RandomBlob = 1000;
    water_->RandomDelay = 300;
    water_->TrackBlob = 400;
    water_->setRandomSource([random = env_.random] { return random->next32(); });
    water_->setGeometry(rect());

    FormCreate();
    startClockTimer();
}

TfrmScreenSaver::~TfrmScreenSaver()
{
    // The worker's result would reach a half-destroyed window otherwise.
    pictures_.reset();
}

void TfrmScreenSaver::FormCreate()
{
    const int screenWidth = env_.screen.width();
    const int screenHeight = env_.screen.height();

    // The settings file is read once, here, and not touched again.
    const SaverSettings settings =
        ReadSaverSettings(SettingsReader::Load(env_.settingsDirectory + "ScreenSaver.ini"),
                          screenHeight, env_.settingsDirectory, env_.screen.size());
    if (!settings.settingsProblem.empty())
        env_.report(settings.settingsProblem);
    closeOnMouse_ = true;
    addOne_ = settings.addOne;
    dayPrefix_ = settings.dayPrefix;
    startDate_ = settings.startDate;
    // Every start picks other colours and pictures.
    env_.random->seedFromClock();
    parts_ = settings.parts;
    text_.setText(SaverLabel::Title, QString::fromStdString(settings.title));
    // The lunar and weekday parts of today; they follow the date (UpdateCalendarLine).
    composeDayTexts(env_.clock->now());
    mode_ = settings.mode;
    UpdateDayCounter();
    counterDate_ = env_.clock->today();
    UpdateCalendarLine();
    // A texture that cannot be decoded costs only that texture.
    text_.setStyle(SaverLabel::Title, settings.titleStyle);
    text_.setStyle(SaverLabel::N, settings.nStyle);
    text_.setStyle(SaverLabel::StartEnd, settings.startEndStyle);
    text_.setStyle(SaverLabel::ltw, settings.weekStyle);
    for (const std::string& problem : settings.textureProblems)
        env_.report(problem);
    // The calendar line is sized for its clock at its widest, which its font now decides.
    widestTime_ = WidestLongTimeText(LabelQFont(settings.weekStyle.font), env_.locale);
    UpdateCalendarLine();
    // Centred once, on the first texts, and kept inside the screen (TextBlock).
    text_.placeAcross(screenWidth);
    for (SaverLabel which :
         {SaverLabel::Title, SaverLabel::N, SaverLabel::ltw, SaverLabel::StartEnd})
        text_.label(which).setTransparent(true);
    // The tops are the saved ones; placeAcross decided only the left edges.
    text_.label(SaverLabel::Title).setTop(settings.tops.title);
    text_.label(SaverLabel::N).setTop(settings.tops.n);
    text_.label(SaverLabel::StartEnd).setTop(settings.tops.startEnd);
    text_.label(SaverLabel::ltw).setTop(settings.tops.ltw);
    setUpBackground(settings);
    setUpScrolling(settings);
    setUpLogo(settings);
    // The close hook measures the mouse's movement from where it stands now.
    setCursor(Qt::BlankCursor);
    mouseStart_ = env_.cursorPosition();
}

void TfrmScreenSaver::setUpBackground(const SaverSettings& settings)
{
    if (mode_ == 0) {
        waterDirectory_ = settings.waterDirectory;
        if (!FolderExists(waterDirectory_))
            mode_ = 1;
    }
    if (mode_ == 0)
        setUpPictureMode(settings);
    else if (mode_ == 1)
        setUpColourMode(settings);
}

void TfrmScreenSaver::setUpPictureMode(const SaverSettings& settings)
{
    const std::string path = PickRandomPicture(waterDirectory_, *env_.random);
    // The mouse setting applies once the picture shows; until then the mouse closes the saver.
    onMouseClose_ = settings.onMouseClose;
    if (FileExists(path))
        loadBackgroundPicture(path, PictureUse::Start);
    rotation_.PictureRotation = settings.randomPicture;
    if (rotation_.PictureRotation)
        rotation_.PictureInterval = settings.pictureInterval;
    rotation_.LastPictureChange = env_.clock->now();
}

void TfrmScreenSaver::setUpColourMode(const SaverSettings& settings)
{
    // The labels lie straight on the window's colour from now on.
    water_.reset();
    background_.setColour(ColorFromWindows(settings.bkColor));
    ArmTimer(colourTimer_, settings.randomColour, settings.colourInterval * 1000LL);
}

void TfrmScreenSaver::setUpScrolling(const SaverSettings& settings)
{
    ArmTimer(scrollTimer_, settings.scroll, settings.scrollDelay);
    ArmTimer(repeatDelayTimer_, false, settings.repeatDelay * 1000LL);
    text_.startScrolling(settings.step, env_.screen.height(), settings.scroll);
}

void TfrmScreenSaver::setUpLogo(const SaverSettings& settings)
{
    const std::string path = env_.settingsDirectory + "logo.png";
    if (FileExists(path)) {
        if (const std::optional<std::string> problem = logo_.load(path, env_.screen.size()))
            env_.report(*problem);
    }
    logo_.setBounds(settings.logo);
}

void TfrmScreenSaver::loadBackgroundPicture(const std::string& path, PictureUse use)
{
    pictures_->start(path, size(), [this, use](PreparedPicture prepared) {
        showBackgroundPicture(std::move(prepared), use);
    });
}

void TfrmScreenSaver::showBackgroundPicture(PreparedPicture prepared, PictureUse use)
{
    bool shown = false;
    if (!prepared.problem.empty()) {
        env_.report(prepared.problem);
    } else if (water_) {
        // Seen coming only while the window is on the screen; a snapshot shows it at once.
        water_->setPicture(prepared.picture, prepared.stretched, isVisible() ? kPictureFadeMs : 0);
        shown = true;
        updateArea(water_->geometry());
        if (!frameTimer_.isActive()) {
            frameClock_.start();
            frameTimer_.start();
        }
    }
    if (use == PictureUse::Replacement) {
        finishReplacement();
    } else if (shown) {
        closeOnMouse_ = onMouseClose_;
        if (hook_)
            hook_->setHook(closeOnMouse_ ? CloseHook::InputCloseHook : CloseHook::KeyCloseHook);
    }
}

bool TfrmScreenSaver::pictureLoading() const
{
    return pictures_->busy();
}

void TfrmScreenSaver::finishPictureLoading()
{
    pictures_->finish();
}

void TfrmScreenSaver::UpdateDayCounter()
{
    const DateTime now = env_.clock->now();
    setLabelText(SaverLabel::N, QString::fromStdString(DayCounterText(
                                    dayPrefix_, DayCount(startDate_, now, addOne_))));
    setLabelText(SaverLabel::StartEnd, QString::fromStdString(DateRangeText(startDate_, now)));
}

void TfrmScreenSaver::composeDayTexts(DateTime now)
{
    lunarText_ = QString::fromStdString(LunarLineText(DateOf(now)));
    weekdayText_ = WeekdayName(now, env_.locale);
}

void TfrmScreenSaver::UpdateCalendarLine()
{
    const DateTime now = env_.clock->now();
    const DateTime today = DateOf(now);
    if (today != counterDate_) {
        // A new day (or a clock set back): the counter, the range and the whole calendar line
        // follow the date.
        counterDate_ = today;
        UpdateDayCounter();
        composeDayTexts(now);
    }
    const ClockTime time = TimeOfDay(now);
    const QString clock = LongTimeText(time.hour, time.minute, time.second, env_.locale);
    updateArea(text_.setText(SaverLabel::ltw,
                             ComposeCalendarLine(parts_, lunarText_, clock, weekdayText_),
                             ComposeCalendarLine(parts_, lunarText_, widestTime_, weekdayText_)));
}

void TfrmScreenSaver::tmr_ltwTimer()
{
    UpdateCalendarLine();
    replacePictureIfDue();
    startClockTimer();
}

void TfrmScreenSaver::startClockTimer()
{
    clockTimer_.start(MsToNextSecond(env_.clock->now()));
}

void TfrmScreenSaver::replacePictureIfDue()
{
    // The picture of the start, or of a replacement, is still being decoded.
    if (pictures_->busy())
        return;
    if (!PictureReplacementDue(rotation_, env_.clock->now()))
        return;
    rotation_.PictureRotation = false;
    const std::string path = PickRandomPicture(waterDirectory_, *env_.random);
    if (water_ && FileExists(path)) {
        // The current picture stays, with its ripples, until the new one is ready.
        loadBackgroundPicture(path, PictureUse::Replacement);
        return;
    }
    finishReplacement();
}

void TfrmScreenSaver::finishReplacement()
{
    if (water_) {
        water_->ResetRipples();
        if (water_->geometry() != rect())
            water_->setGeometry(rect());
    }
    updateArea(rect());
    // Taken once the picture is there, so the decoding does not count towards the interval.
    rotation_.LastPictureChange = env_.clock->now();
    rotation_.PictureRotation = true;
}

void TfrmScreenSaver::Timer_scrollTimer()
{
    if (text_.motion().phase() != ScrollPhase::Moving)
        return;
    updateArea(text_.advance(scrollTimer_.interval()));
    if (text_.motion().phase() == ScrollPhase::Pausing) {
        scrollTimer_.stop();
        StartIfItFires(repeatDelayTimer_);
    }
}

void TfrmScreenSaver::Timer_delayTimer()
{
    repeatDelayTimer_.stop();
    if (text_.motion().phase() != ScrollPhase::Pausing)
        return;
    text_.resume();
    if (text_.motion().phase() == ScrollPhase::Moving)
        StartIfItFires(scrollTimer_);
}

void TfrmScreenSaver::Tmr_randomTimer()
{
    updateArea(background_.advance(colourTimer_.interval()));
}

void TfrmScreenSaver::advanceWater(int elapsedMs)
{
    if (!water_ || !water_->hasPicture())
        return;
    updateArea(water_->advance(elapsedMs));
}

void TfrmScreenSaver::setLabelText(SaverLabel which, const QString& text)
{
    updateArea(text_.setText(which, text));
}

void TfrmScreenSaver::updateArea(const QRegion& changed)
{
    if (changed.isEmpty())
        return;
    update(changed);
    emit repaintRequested(changed);
}

const QTimer& TfrmScreenSaver::timer(SaverTimer which) const
{
    switch (which) {
    case SaverTimer::tmr_ltw:
        return clockTimer_;
    case SaverTimer::Tmr_random:
        return colourTimer_;
    case SaverTimer::Timer_scroll:
        return scrollTimer_;
    case SaverTimer::Timer_delay:
        return repeatDelayTimer_;
    case SaverTimer::Frame:
        break;
    }
    return frameTimer_;
}

void TfrmScreenSaver::FormShow()
{
    if (hook_)
        return;
    hook_ = new CloseHookFilter(
        closeOnMouse_ ? CloseHook::InputCloseHook : CloseHook::KeyCloseHook, mouseStart_,
        [this] { close(); }, this);
    qApp->installEventFilter(hook_);
}

void TfrmScreenSaver::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!env_.mainWindow)
        return;
    FormShow();
    // Without a window manager nobody gives the saver the focus.
    GrabKeyboardWhenMapped(*this);
}

void TfrmScreenSaver::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The water picture and the background cover the whole client area, whatever size the window
    // system settles on.
    background_.setArea(rect());
    if (water_)
        water_->setGeometry(rect());
}

void TfrmScreenSaver::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRegion& region = event->region();
    // Under an opaque picture the colour would only be painted over again.
    if (!(water_ && water_->coversArea() && water_->geometry().contains(region.boundingRect())))
        background_.paint(painter, region);
    if (water_ && water_->hasPicture())
        water_->paint(painter, region);
    text_.paint(painter, region);
    if (region.intersects(logo_.paintedArea()))
        logo_.paint(painter);
}

void TfrmScreenSaver::mouseMoveEvent(QMouseEvent* event)
{
    if (water_)
        water_->mouseMoved(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TfrmScreenSaver::mousePressEvent(QMouseEvent* event)
{
    if (water_ && event->button() == Qt::LeftButton)
        water_->leftPressed(event->position().toPoint());
    QWidget::mousePressEvent(event);
}
