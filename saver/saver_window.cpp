#include "saver/saver_window.h"

#include "calendar/day_counter.h"
#include "components/colours.h"
#include "components/picture.h"
#include "components/text_effect_renderer.h"
#include "components/water_image.h"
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
    tmr_ltw.setSingleShot(true);
    tmr_ltw.setTimerType(Qt::PreciseTimer);
    Tmr_random.setInterval(10000);
    Timer_scroll.setInterval(10000);
    Timer_delay.setInterval(10000);
    connect(&tmr_ltw, &QTimer::timeout, this, &TfrmScreenSaver::tmr_ltwTimer);
    connect(&Tmr_random, &QTimer::timeout, this, &TfrmScreenSaver::Tmr_randomTimer);
    connect(&Timer_scroll, &QTimer::timeout, this, &TfrmScreenSaver::Timer_scrollTimer);
    connect(&Timer_delay, &QTimer::timeout, this, &TfrmScreenSaver::Timer_delayTimer);
    frameTimer_.setInterval(WaterImage::kStepMs);
    // Frames at an even pace: a coarse timer may come up to a twentieth of its interval late.
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, [this] {
        advanceWater(static_cast<int>(std::min<qint64>(frameClock_.restart(), 1000)));
    });

    Img = std::make_unique<WaterImage>();
    Img->ClickBlob = 400;
    Img->Damping = 30;
    Img->Radius = 0;
    Img->RandomBlob = 1000;
    Img->RandomDelay = 300;
    Img->TrackBlob = 400;
    Img->setRandomSource([random = env_.random] { return random->next32(); });
    Img->setGeometry(rect());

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
    CloseOnMouse = true;
    AddOne = settings.addOne;
    DayPrefix = settings.dayPrefix;
    StartDate = settings.startDate;
    // Every start picks other colours and pictures.
    env_.random->seedFromClock();
    parts_ = settings.parts;
    text_.setText(SaverLabel::Title, QString::fromStdString(settings.title));
    // The lunar and weekday parts of today; they follow the date (UpdateCalendarLine).
    composeDayTexts(env_.clock->now());
    Mode = settings.mode;
    UpdateDayCounter();
    CounterDate = env_.clock->today();
    UpdateCalendarLine();
    // A texture that cannot be decoded costs only that texture.
    text_.setStyle(SaverLabel::Title, settings.titleStyle);
    text_.setStyle(SaverLabel::N, settings.nStyle);
    text_.setStyle(SaverLabel::StartEnd, settings.startEndStyle);
    text_.setStyle(SaverLabel::ltw, settings.weekStyle);
    for (const std::string& problem : settings.textureProblems)
        env_.report(problem);
    // The calendar line is sized for its clock at its widest, which its font now decides.
    WidestTime = WidestLongTimeText(LabelQFont(settings.weekStyle.font), env_.locale);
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
    MouseStart = env_.cursorPosition();
}

void TfrmScreenSaver::setUpBackground(const SaverSettings& settings)
{
    if (Mode == 0) {
        WaterDirectory = settings.waterDirectory;
        if (!FolderExists(WaterDirectory))
            Mode = 1;
    }
    if (Mode == 0)
        setUpPictureMode(settings);
    else if (Mode == 1)
        setUpColourMode(settings);
}

void TfrmScreenSaver::setUpPictureMode(const SaverSettings& settings)
{
    const std::string path = PickRandomPicture(WaterDirectory, *env_.random);
    // The mouse setting applies once the picture shows; until then the mouse closes the saver.
    OnMouseClose = settings.onMouseClose;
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
    Img.reset();
    background_.setColour(ColorFromWindows(settings.bkColor));
    ArmTimer(Tmr_random, settings.randomColour, settings.colourInterval * 1000LL);
}

void TfrmScreenSaver::setUpScrolling(const SaverSettings& settings)
{
    ArmTimer(Timer_scroll, settings.scroll, settings.scrollDelay);
    ArmTimer(Timer_delay, false, settings.repeatDelay * 1000LL);
    text_.startScrolling(settings.step, env_.screen.height(), settings.scroll);
}

void TfrmScreenSaver::setUpLogo(const SaverSettings& settings)
{
    const std::string path = env_.settingsDirectory + "logo.png";
    if (FileExists(path)) {
        if (const std::optional<std::string> problem = img_logo.load(path, env_.screen.size()))
            env_.report(*problem);
    }
    img_logo.setBounds(settings.logo);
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
    } else if (Img) {
        // Seen coming only while the window is on the screen; a snapshot shows it at once.
        Img->setPicture(prepared.picture, prepared.stretched, isVisible() ? kPictureFadeMs : 0);
        shown = true;
        updateArea(Img->geometry());
        if (!frameTimer_.isActive()) {
            frameClock_.start();
            frameTimer_.start();
        }
    }
    if (use == PictureUse::Replacement) {
        finishReplacement();
    } else if (shown) {
        CloseOnMouse = OnMouseClose;
        if (hook_)
            hook_->setHook(CloseOnMouse ? CloseHook::InputCloseHook : CloseHook::KeyCloseHook);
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
    setLabelText(SaverLabel::N, QString::fromStdString(
                                    DayCounterText(DayPrefix, DayCount(StartDate, now, AddOne))));
    setLabelText(SaverLabel::StartEnd, QString::fromStdString(DateRangeText(StartDate, now)));
}

void TfrmScreenSaver::composeDayTexts(DateTime now)
{
    LunarText = QString::fromStdString(LunarLineText(DateOf(now)));
    WeekdayText = WeekdayName(now, env_.locale);
}

void TfrmScreenSaver::UpdateCalendarLine()
{
    const DateTime now = env_.clock->now();
    const DateTime today = DateOf(now);
    if (today != CounterDate) {
        // A new day (or a clock set back): the counter, the range and the whole calendar line
        // follow the date.
        CounterDate = today;
        UpdateDayCounter();
        composeDayTexts(now);
    }
    const ClockTime time = TimeOfDay(now);
    const QString clock = LongTimeText(time.hour, time.minute, time.second, env_.locale);
    updateArea(text_.setText(SaverLabel::ltw,
                             ComposeCalendarLine(parts_, LunarText, clock, WeekdayText),
                             ComposeCalendarLine(parts_, LunarText, WidestTime, WeekdayText)));
}

void TfrmScreenSaver::tmr_ltwTimer()
{
    UpdateCalendarLine();
    replacePictureIfDue();
    startClockTimer();
}

void TfrmScreenSaver::startClockTimer()
{
    tmr_ltw.start(MsToNextSecond(env_.clock->now()));
}

void TfrmScreenSaver::replacePictureIfDue()
{
    // The picture of the start, or of a replacement, is still being decoded.
    if (pictures_->busy())
        return;
    if (!PictureReplacementDue(rotation_, env_.clock->now()))
        return;
    rotation_.PictureRotation = false;
    const std::string path = PickRandomPicture(WaterDirectory, *env_.random);
    if (Img && FileExists(path)) {
        // The current picture stays, with its ripples, until the new one is ready.
        loadBackgroundPicture(path, PictureUse::Replacement);
        return;
    }
    finishReplacement();
}

void TfrmScreenSaver::finishReplacement()
{
    if (Img) {
        Img->ResetRipples();
        if (Img->geometry() != rect())
            Img->setGeometry(rect());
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
    updateArea(text_.advance(Timer_scroll.interval()));
    if (text_.motion().phase() == ScrollPhase::Pausing) {
        Timer_scroll.stop();
        StartIfItFires(Timer_delay);
    }
}

void TfrmScreenSaver::Timer_delayTimer()
{
    Timer_delay.stop();
    if (text_.motion().phase() != ScrollPhase::Pausing)
        return;
    text_.resume();
    if (text_.motion().phase() == ScrollPhase::Moving)
        StartIfItFires(Timer_scroll);
}

void TfrmScreenSaver::Tmr_randomTimer()
{
    updateArea(background_.advance(Tmr_random.interval()));
}

void TfrmScreenSaver::advanceWater(int elapsedMs)
{
    if (!Img || !Img->hasPicture())
        return;
    updateArea(Img->advance(elapsedMs));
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
        return tmr_ltw;
    case SaverTimer::Tmr_random:
        return Tmr_random;
    case SaverTimer::Timer_scroll:
        return Timer_scroll;
    case SaverTimer::Timer_delay:
        return Timer_delay;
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
        CloseOnMouse ? CloseHook::InputCloseHook : CloseHook::KeyCloseHook, MouseStart,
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
    if (Img)
        Img->setGeometry(rect());
}

void TfrmScreenSaver::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRegion& region = event->region();
    // Under an opaque picture the colour would only be painted over again.
    if (!(Img && Img->coversArea() && Img->geometry().contains(region.boundingRect())))
        background_.paint(painter, region);
    if (Img && Img->hasPicture())
        Img->paint(painter, region);
    text_.paint(painter, region);
    if (region.intersects(img_logo.paintedArea()))
        img_logo.paint(painter);
}

void TfrmScreenSaver::mouseMoveEvent(QMouseEvent* event)
{
    if (Img)
        Img->mouseMoved(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TfrmScreenSaver::mousePressEvent(QMouseEvent* event)
{
    if (Img && event->button() == Qt::LeftButton)
        Img->leftPressed(event->position().toPoint());
    QWidget::mousePressEvent(event);
}
