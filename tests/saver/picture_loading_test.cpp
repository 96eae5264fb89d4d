// Background pictures are decoded on a worker thread: the window runs, paints and closes while a
// picture is being decoded, and shows it (with the mouse rule that comes with it) once it is ready.

#include "saver/close_hook_filter.h"
#include "saver/picture_worker.h"
#include "saver_window_fixture.h"
#include "water/water_image.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace {

const QColor kSilver(192, 192, 192);

// The program's decoder, held back for the files the test names until the test lets it go.
class GatedDecoder {
public:
    explicit GatedDecoder(std::string heldFile) : held_(std::move(heldFile)) {}
    ~GatedDecoder() { release(); }

    PictureDecoder decoder()
    {
        return [this](const std::string& path, QSize size, std::stop_token stop) {
            {
                std::lock_guard lock(mutex_);
                ++calls_;
                threads_.insert(std::this_thread::get_id());
            }
            if (path.ends_with(held_))
                gate_.wait_for(std::chrono::seconds(20));  // a test that hangs fails, too
            return PreparePicture(path, size, stop);
        };
    }
    void release()
    {
        std::call_once(released_, [this] { opener_.set_value(); });
    }
    int calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    bool ranOnlyOffThisThread() const
    {
        std::lock_guard lock(mutex_);
        return !threads_.empty() && !threads_.contains(std::this_thread::get_id());
    }

private:
    std::string held_;
    std::promise<void> opener_;
    std::shared_future<void> gate_ = opener_.get_future().share();
    std::once_flag released_;
    mutable std::mutex mutex_;
    int calls_ = 0;
    std::set<std::thread::id> threads_;
};

// Runs the event loop until `done` holds; false when it does not within ten seconds.
bool EventLoopUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The event loop goes round: timers fire and the window repaints while a decode is held.
bool EventLoopTurns()
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    return EventLoopUntil([&ticks] { return ticks >= 5; });
}

QColor ShownAt(TfrmScreenSaver& window, QPoint at)
{
    return QColor(window.grab().toImage().pixel(at));
}

TEST_F(SaverWindowTest, TheStartPictureComesFromTheWorkerWithItsMouseRule)
{
    addPicture("a.png", Qt::red);
    setBool(Setting::OnMouseClose, false);
    GatedDecoder gated("a.png");
    decoder = gated.decoder();
    const auto window = createLoading();

    // Until the picture is ready: the colour with the text, and the mouse closes the saver.
    EXPECT_TRUE(window->scene().pictureLoading());
    EXPECT_FALSE(window->scene().waterImage()->hasPicture());
    EXPECT_TRUE(window->scene().closeOnMouse());
    EXPECT_EQ(ShownAt(*window, QPoint(5, 1075)), kSilver);
    window->show();
    ASSERT_NE(window->closeHook(), nullptr);
    EXPECT_EQ(window->closeHook()->hook(), CloseHook::InputCloseHook);
    EXPECT_TRUE(EventLoopTurns());
    EXPECT_TRUE(window->scene().pictureLoading());

    gated.release();
    ASSERT_TRUE(EventLoopUntil([&] { return !window->scene().pictureLoading(); }));
    EXPECT_TRUE(gated.ranOnlyOffThisThread());
    EXPECT_TRUE(window->scene().waterImage()->hasPicture());
    EXPECT_TRUE(window->scene().timer(SaverTimer::Frame).isActive());
    // From now on the mouse plays with the water and only keys close the saver.
    EXPECT_FALSE(window->scene().closeOnMouse());
    EXPECT_EQ(window->closeHook()->hook(), CloseHook::KeyCloseHook);
    // The picture fades in over the colour, then covers it.
    EXPECT_FALSE(window->scene().waterImage()->coversArea());
    ASSERT_TRUE(EventLoopUntil([&] { return window->scene().waterImage()->coversArea(); }));
    EXPECT_EQ(ShownAt(*window, QPoint(5, 1075)), QColor(Qt::red));
    window->close();
}

TEST_F(SaverWindowTest, KeysCloseTheSaverWhileItsPictureDecodes)
{
    addPicture("a.png", Qt::red);
    GatedDecoder gated("a.png");
    decoder = gated.decoder();
    auto window = createLoading();
    window->show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &press);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->scene().pictureLoading());

    // The window goes while the decode still runs; its result is dropped, not shown.
    std::thread opener([&gated] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gated.release();
    });
    window.reset();
    opener.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.empty());
}

// Destroying the window stops its decode and waits for it only briefly: a decode that stops is
// joined, one that goes on regardless is left behind, so a closing saver never waits on a file.
TEST_F(SaverWindowTest, DestroyingTheWindowStopsItsDecodeAndWaitsOnlyBriefly)
{
    addPicture("a.png", Qt::red);
    struct Gate {
        std::promise<void> opener;
        std::shared_future<void> opened = opener.get_future().share();
        std::atomic<bool> stopSeen{false};
    };
    for (const bool stops : {true, false}) {
        SCOPED_TRACE(stops ? "a decode that stops" : "a decode that goes on");
        auto gate = std::make_shared<Gate>();
        decoder = [gate, stops](const std::string& path, QSize size, std::stop_token stop) {
            while (gate->opened.wait_for(std::chrono::milliseconds(5)) !=
                   std::future_status::ready) {
                if (stop.stop_requested()) {
                    gate->stopSeen = true;
                    if (stops)
                        break;
                }
            }
            return PreparedPicture{path, {}, {}, size, "stopped"};
        };
        const int abandonedBefore = PictureWorker::AbandonedDecodes();
        auto window = createLoading();
        ASSERT_TRUE(window->scene().pictureLoading());
        QElapsedTimer destroying;
        destroying.start();
        window.reset();
        EXPECT_LT(destroying.elapsed(), PictureWorker::kStopGrace.count() + 200);
        EXPECT_TRUE(gate->stopSeen);
        EXPECT_EQ(PictureWorker::AbandonedDecodes() - abandonedBefore, stops ? 0 : 1);
        gate->opener.set_value();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.empty());
}

TEST_F(SaverWindowTest, AReplacementSwapsInOnlyOnceDecodedAndNeverHoldsTheLoop)
{
    addPicture("a.png", Qt::red);
    addPicture("b.png", Qt::blue);
    setBool(Setting::RandomPic, true);
    setInteger(Setting::WaterRandomInterval, 10);
    random = std::make_shared<ScriptedRandom>(std::vector<uint32_t>{0, 1});
    GatedDecoder gated("b.png");
    decoder = gated.decoder();
    const auto window = create();
    window->show();
    ASSERT_TRUE(EventLoopUntil([&] { return window->scene().waterImage()->coversArea(); }));
    ASSERT_EQ(ShownAt(*window, QPoint(10, 10)), QColor(Qt::red));

    clock->advanceSeconds(10);
    window->scene().tmr_ltwTimer();  // returns with the decode held
    EXPECT_TRUE(window->scene().pictureLoading());
    EXPECT_FALSE(window->scene().pictureRotation().PictureRotation);
    EXPECT_TRUE(EventLoopTurns());
    EXPECT_EQ(ShownAt(*window, QPoint(10, 10)), QColor(Qt::red));
    // A tick while the replacement runs starts no other.
    clock->advanceSeconds(30);
    window->scene().tmr_ltwTimer();
    EXPECT_EQ(gated.calls(), 2);

    clock->advanceSeconds(5);
    gated.release();
    ASSERT_TRUE(EventLoopUntil([&] { return !window->scene().pictureLoading(); }));
    EXPECT_TRUE(window->scene().pictureRotation().PictureRotation);
    EXPECT_EQ(window->scene().pictureRotation().LastPictureChange, clock->now());
    ASSERT_TRUE(EventLoopUntil([&] { return window->scene().waterImage()->coversArea(); }));
    EXPECT_EQ(ShownAt(*window, QPoint(10, 10)), QColor(Qt::blue));
    EXPECT_TRUE(gated.ranOnlyOffThisThread());
    window->close();
}

}  // namespace
