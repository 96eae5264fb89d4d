// A saver window that is never shown (the hosted saver draws it into another program's window)
// reports every area it changes: drawing only those areas keeps a copy of it exact.

#include "saver_window_fixture.h"
#include "water/water_image.h"

#include <QRegion>

namespace {

// A copy of the window's picture kept up to date from its repaint requests alone.
class RepaintFollower {
public:
    explicit RepaintFollower(TfrmScreenSaver& window) : window_(window), copy_(render())
    {
        QObject::connect(&window, &TfrmScreenSaver::repaintRequested,
                         [this](const QRegion& area) { requested_ += area; });
    }

    // Draws what was asked for since the last call; true when the copy then equals the window.
    bool catchUp()
    {
        if (!requested_.isEmpty())
            window_.render(&copy_, requested_.boundingRect().topLeft(), requested_,
                           QWidget::RenderFlags());
        requested_ = QRegion();
        return copy_ == render();
    }

private:
    QImage render() const
    {
        QImage image(window_.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        window_.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    }

    TfrmScreenSaver& window_;
    QImage copy_;
    QRegion requested_;
};

TEST_F(SaverWindowTest, AHiddenWindowReportsEveryChangeOfItsPicture)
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
    ASSERT_TRUE(window->hasWaterImage());
    RepaintFollower follower(*window);

    window->Timer_scrollTimer();  // the text block moves
    EXPECT_TRUE(follower.catchUp());
    clock->advanceSeconds(1);
    window->tmr_ltwTimer();  // the clock in the calendar line
    EXPECT_TRUE(follower.catchUp());
    // Ripples: the random drops come every 300 ms.
    const QImage calm = window->waterImage()->frame();
    for (int frame = 0; frame < 40; ++frame)
        window->advanceWater(WaterImage::kStepMs);
    ASSERT_NE(window->waterImage()->frame(), calm);
    EXPECT_TRUE(follower.catchUp());
    clock->advanceSeconds(10);
    window->tmr_ltwTimer();  // a new picture
    EXPECT_TRUE(follower.catchUp());
}

TEST_F(SaverWindowTest, AHiddenWindowReportsEveryChangeOfItsColour)
{
    setInteger(Setting::Mode, 1);
    setBool(Setting::RandomBk, true);
    const auto window = create(QSize(640, 400));
    RepaintFollower follower(*window);
    window->Tmr_randomTimer();
    EXPECT_TRUE(follower.catchUp());
}

}  // namespace
