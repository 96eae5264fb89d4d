// The scene reports every area it changes: the hosted saver, which draws the scene into another
// program's window, paints only those areas, and that keeps its copy exact. The copy is painted
// without a widget and must also match what the saver window shows.

#include "saver/saver_scene.h"
#include "saver_window_fixture.h"
#include "water/water_image.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QRegion>

namespace {

// A copy of the scene's picture kept up to date from its repaint requests alone.
class RepaintFollower {
public:
    explicit RepaintFollower(TfrmScreenSaver& window)
        : window_(window), scene_(window.scene()), copy_(render())
    {
        QObject::connect(&scene_, &SaverScene::repaintRequested,
                         [this](const QRegion& area) { requested_ += area; });
    }

    // Draws what was asked for since the last call; true when the copy then equals both the
    // scene painted afresh and the window showing it.
    bool catchUp()
    {
        if (!requested_.isEmpty())
            scene_.render(copy_, requested_);
        requested_ = QRegion();
        return copy_ == render() &&
               copy_ == window_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

private:
    QImage render() const
    {
        QImage image(scene_.area().size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        scene_.render(image, scene_.area());
        return image;
    }

    TfrmScreenSaver& window_;
    SaverScene& scene_;
    QImage copy_;
    QRegion requested_;
};

// The areas a widget paints.
class PaintedAreas final : public QObject {
public:
    QRegion painted;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// Runs the event loop until `painted` covers `area`, for two seconds at most.
bool PaintsWithin(const PaintedAreas& areas, const QRect& area)
{
    QElapsedTimer waited;
    waited.start();
    while (!areas.painted.contains(area) && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return areas.painted.contains(area);
}

TEST_F(SaverWindowTest, TheSceneReportsEveryChangeOfItsPicture)
{
    // Pictures with detail everywhere, so that ripples show.
    std::filesystem::create_directories(dir.file("pic"));
    for (const char* name : {"a.png", "b.png"}) {
        QImage picture(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 4, y * 5, name[0] == 'a' ? 0 : 255));
        ASSERT_TRUE(picture.save(QString::fromStdString(dir.file(std::string("pic/") + name))));
    }
    setBool(Setting::RandomPic, true);
    setInteger(Setting::WaterRandomInterval, 10);
    random = std::make_shared<ScriptedRandom>(std::vector<uint32_t>{0, 1});
    const auto window = create(QSize(640, 400));
    ASSERT_TRUE(window->scene().hasWaterImage());
    RepaintFollower follower(*window);

    window->scene().Timer_scrollTimer();  // the text block moves
    EXPECT_TRUE(follower.catchUp());
    clock->advanceSeconds(1);
    window->scene().tmr_ltwTimer();  // the clock in the calendar line
    EXPECT_TRUE(follower.catchUp());
    // Ripples: the random drops come every 300 ms.
    const QImage calm = window->scene().waterImage()->frame();
    for (int frame = 0; frame < 40; ++frame)
        window->scene().advanceWater(WaterImage::kStepMs);
    ASSERT_NE(window->scene().waterImage()->frame(), calm);
    EXPECT_TRUE(follower.catchUp());
    clock->advanceSeconds(10);
    window->scene().tmr_ltwTimer();  // a new picture
    EXPECT_TRUE(follower.catchUp());
}

TEST_F(SaverWindowTest, TheSceneReportsEveryChangeOfItsColour)
{
    setInteger(Setting::Mode, 1);
    setBool(Setting::RandomBk, true);
    const auto window = create(QSize(640, 400));
    RepaintFollower follower(*window);
    window->scene().Tmr_randomTimer();
    EXPECT_TRUE(follower.catchUp());
}

// A window on the screen paints again what its scene changes, with no other cause to repaint.
TEST_F(SaverWindowTest, AShownWindowRepaintsWhatItsSceneChanges)
{
    setInteger(Setting::Mode, 1);
    const auto window = create(QSize(640, 400));
    PaintedAreas areas;
    window->installEventFilter(&areas);
    window->show();
    ASSERT_TRUE(PaintsWithin(areas, window->rect()));  // the first paint of the shown window
    areas.painted = QRegion();

    clock->advanceSeconds(1);
    window->scene().tmr_ltwTimer();  // the clock in the calendar line
    EXPECT_TRUE(PaintsWithin(areas, window->scene().label(SaverLabel::ltw).geometry()));
    window->close();
}

}  // namespace
