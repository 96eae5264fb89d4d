#include "saver/saver_scene.h"

#include "calendar/day_counter.h"
#include "label_style/colours.h"
#include "picture_value/picture.h"
#include "platform/clock.h"
#include "platform/regional_format.h"
#include "saver/picture_choice.h"
#include "saver/picture_worker.h"
#include "saver/random_source.h"
#include "saver/saver_settings.h"
#include "saver/window_timers.h"
#include "settings/settings_reader.h"
#include "styled_text/text_effect_renderer.h"
#include "water/water_image.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// A picture that arrives while the saver is on the screen fades in over this time.
constexpr int kPictureFadeMs = 400;

}  // namespace

SaverScene::SaverScene(SaverEnvironment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)),
      area_(QPoint(), env_.screen.size()),
      background_(*env_.random, area_)
{
    if (!env_.report)
        env_.report = ReportToStderr;
    if (!env_.decodePicture)
        env_.decodePicture = PreparePicture;
    pictures_ = std::make_unique<PictureWorker>(env_.decodePicture);

    // The clock of the calendar line is refreshed as each second begins, so it is set anew for
    // every tick; a precise timer keeps the tick from falling into the second before.
    clockTimer_.setSingleShot(true);
    clockTimer_.setTimerType(Qt::PreciseTimer);
    colourTimer_.setInterval(10000);
    scrollTimer_.setInterval(10000);
    repeatDelayTimer_.setInterval(10000);
    connect(&clockTimer_, &QTimer::timeout, this, &SaverScene::tmr_ltwTimer);
    connect(&colourTimer_, &QTimer::timeout, this, &SaverScene::Tmr_randomTimer);
    connect(&scrollTimer_, &QTimer::timeout, this, &SaverScene::Timer_scrollTimer);
    connect(&repeatDelayTimer_, &QTimer::timeout, this, &SaverScene::Timer_delayTimer);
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
    water_->setGeometry(area_);

    FormCreate();
    startClockTimer();
}

SaverScene::~SaverScene()
{
    // The worker's result would reach a half-destroyed scene otherwise.
    pictures_.reset();
}

void SaverScene::FormCreate()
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
    parts_ = settings.parts();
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
    text_.label(SaverLabel::Title).setTop(settings.titleTop);
    text_.label(SaverLabel::N).setTop(settings.nTop);
    text_.label(SaverLabel::StartEnd).setTop(settings.startEndTop);
    text_.label(SaverLabel::ltw).setTop(settings.ltwTop);
    setUpBackground(settings);
    setUpScrolling(settings);
    setUpLogo(settings);
}

void SaverScene::setUpBackground(const SaverSettings& settings)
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

void SaverScene::setUpPictureMode(const SaverSettings& settings)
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

void SaverScene::setUpColourMode(const SaverSettings& settings)
{
    // The labels lie straight on the window's colour from now on.
    water_.reset();
    background_.setColour(ColorFromWindows(settings.bkColor));
    ArmTimer(colourTimer_, settings.randomColour, settings.colourInterval * 1000LL);
}

void SaverScene::setUpScrolling(const SaverSettings& settings)
{
    ArmTimer(scrollTimer_, settings.scroll, settings.scrollDelay);
    ArmTimer(repeatDelayTimer_, false, settings.repeatDelay * 1000LL);
    text_.startScrolling(settings.step, env_.screen.height(), settings.scroll);
}

void SaverScene::setUpLogo(const SaverSettings& settings)
{
    const std::string path = env_.settingsDirectory + "logo.png";
    if (FileExists(path)) {
        if (const std::optional<std::string> problem = logo_.load(path, env_.screen.size()))
            env_.report(*problem);
    }
    logo_.setBounds(settings.logo());
}

void SaverScene::loadBackgroundPicture(const std::string& path, PictureUse use)
{
    pictures_->start(path, area_.size(), [this, use](PreparedPicture prepared) {
        showBackgroundPicture(std::move(prepared), use);
    });
}

void SaverScene::showBackgroundPicture(PreparedPicture prepared, PictureUse use)
{
    bool shown = false;
    if (!prepared.problem.empty()) {
        env_.report(prepared.problem);
    } else if (water_) {
        // Seen coming only while the scene is on the screen; a snapshot shows it at once.
        water_->setPicture(prepared.picture, prepared.stretched, onScreen_ ? kPictureFadeMs : 0);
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
        emit closeOnMouseChanged(closeOnMouse_);
    }
}

bool SaverScene::pictureLoading() const
{
    return pictures_->busy();
}

void SaverScene::finishPictureLoading()
{
    pictures_->finish();
}

void SaverScene::UpdateDayCounter()
{
    const DateTime now = env_.clock->now();
    setLabelText(SaverLabel::N, QString::fromStdString(DayCounterText(
                                    dayPrefix_, DayCount(startDate_, now, addOne_))));
    setLabelText(SaverLabel::StartEnd, QString::fromStdString(DateRangeText(startDate_, now)));
}

void SaverScene::composeDayTexts(DateTime now)
{
    lunarText_ = QString::fromStdString(LunarLineText(DateOf(now)));
    weekdayText_ = WeekdayName(now, env_.locale);
}

void SaverScene::UpdateCalendarLine()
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

void SaverScene::tmr_ltwTimer()
{
    UpdateCalendarLine();
    replacePictureIfDue();
    startClockTimer();
}

void SaverScene::startClockTimer()
{
    clockTimer_.start(MsToNextSecond(env_.clock->now()));
}

void SaverScene::replacePictureIfDue()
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

void SaverScene::finishReplacement()
{
    if (water_) {
        water_->ResetRipples();
        if (water_->geometry() != area_)
            water_->setGeometry(area_);
    }
    updateArea(area_);
    // Taken once the picture is there, so the decoding does not count towards the interval.
    rotation_.LastPictureChange = env_.clock->now();
    rotation_.PictureRotation = true;
}

void SaverScene::Timer_scrollTimer()
{
    if (text_.motion().phase() != ScrollPhase::Moving)
        return;
    updateArea(text_.advance(scrollTimer_.interval()));
    if (text_.motion().phase() == ScrollPhase::Pausing) {
        scrollTimer_.stop();
        StartIfItFires(repeatDelayTimer_);
    }
}

void SaverScene::Timer_delayTimer()
{
    repeatDelayTimer_.stop();
    if (text_.motion().phase() != ScrollPhase::Pausing)
        return;
    text_.resume();
    if (text_.motion().phase() == ScrollPhase::Moving)
        StartIfItFires(scrollTimer_);
}

void SaverScene::Tmr_randomTimer()
{
    updateArea(background_.advance(colourTimer_.interval()));
}

void SaverScene::advanceWater(int elapsedMs)
{
    if (!water_ || !water_->hasPicture())
        return;
    updateArea(water_->advance(elapsedMs));
}

void SaverScene::setLabelText(SaverLabel which, const QString& text)
{
    updateArea(text_.setText(which, text));
}

void SaverScene::updateArea(const QRegion& changed)
{
    if (changed.isEmpty())
        return;
    emit repaintRequested(changed);
}

const QTimer& SaverScene::timer(SaverTimer which) const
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

void SaverScene::resize(QSize size)
{
    area_ = QRect(QPoint(), size);
    // The water picture and the background cover the whole area, whatever size the view settles
    // on.
    background_.setArea(area_);
    if (water_)
        water_->setGeometry(area_);
}

void SaverScene::paint(QPainter& painter, const QRegion& area) const
{
    // Under an opaque picture the colour would only be painted over again.
    if (!(water_ && water_->coversArea() && water_->geometry().contains(area.boundingRect())))
        background_.paint(painter, area);
    if (water_ && water_->hasPicture())
        water_->paint(painter, area);
    text_.paint(painter, area);
    if (area.intersects(logo_.paintedArea()))
        logo_.paint(painter);
}

void SaverScene::render(QImage& target, const QRegion& area) const
{
    QPainter painter(&target);
    painter.setClipRegion(area);
    paint(painter, area);
}

void SaverScene::mouseMoved(QPoint position)
{
    if (water_)
        water_->mouseMoved(position);
}

void SaverScene::leftPressed(QPoint position)
{
    if (water_)
        water_->leftPressed(position);
}
