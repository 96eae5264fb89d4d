// The saver's start to its first painted frame with a 6000 x 4000 JPEG in the picture folder,
// against the same start with an empty folder (the picture is decoded on a worker meanwhile, so
// both first frames show the colour and the text); the start until that picture is shown; and
// one full-screen frame of the running saver (a water step and the repaint of the whole window),
// against the 20 ms a 50 fps frame may take.

#include "bench/bench_photo.h"
#include "platform/clock.h"
#include "saver/random_source.h"
#include "saver/saver_window.h"
#include "water/water_image.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

const QRect kScreen(0, 0, 1920, 1080);

// A program folder with a picture folder, empty or holding the large photo.
class Install {
public:
    explicit Install(bool largeJpeg)
    {
        std::string pattern = (fs::temp_directory_path() / "tarnik-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern + "/";
        fs::create_directory(path_ + "pic");
        if (largeJpeg) {
            std::ofstream(path_ + "pic/photo.jpg", std::ios::binary)
                .write(PhotoJpeg6000x4000().constData(), PhotoJpeg6000x4000().size());
        }
    }
    ~Install() { fs::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

SaverEnvironment Environment(const std::string& settingsDirectory)
{
    SaverEnvironment env;
    env.clock = std::make_shared<SystemClock>();
    env.random = std::make_shared<ClockSeededRandom>();
    env.settingsDirectory = settingsDirectory;
    env.screen = kScreen;
    env.cursorPosition = [] { return QPoint(0, 0); };
    env.report = [](const std::string&) {};
    return env;
}

using Clock = std::chrono::steady_clock;

// Seconds from the start of the window's creation to its first frame, painted. The window is
// destroyed afterwards, outside the time (that waits for a decode still under way).
double FirstFrameSeconds(const Install& install, QImage& frame)
{
    const Clock::time_point start = Clock::now();
    TfrmScreenSaver window(Environment(install.path()));
    window.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Both starts in turn, so that both see the same machine: the time of an iteration is the start
// with the photo, and x_empty_folder its ratio to the start with an empty folder.
void BM_SaverStart_FirstFrame(benchmark::State& state)
{
    const Install photo(true);
    const Install empty(false);
    QImage frame(kScreen.size(), QImage::Format_RGB32);
    double withPhoto = 0;
    double withoutPhoto = 0;
    for (auto _ : state) {
        withoutPhoto += FirstFrameSeconds(empty, frame);
        const double seconds = FirstFrameSeconds(photo, frame);
        withPhoto += seconds;
        state.SetIterationTime(seconds);
    }
    const double iterations = double(state.iterations());
    state.counters["photo_ms"] = 1000 * withPhoto / iterations;
    state.counters["empty_folder_ms"] = 1000 * withoutPhoto / iterations;
    state.counters["x_empty_folder"] = withPhoto / withoutPhoto;
}

// From the start until the photo is decoded, stretched and painted.
void BM_SaverStart_Jpeg6000x4000Shown(benchmark::State& state)
{
    const Install install(true);
    QImage frame(kScreen.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        TfrmScreenSaver window(Environment(install.path()));
        window.scene().finishPictureLoading();
        window.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// One frame of the running saver in picture mode, the whole screen repainted as when ripples
// spread everywhere.
void BM_SaverFrame_FullScreen(benchmark::State& state)
{
    const Install install(true);
    TfrmScreenSaver window(Environment(install.path()));
    window.scene().finishPictureLoading();
    QImage frame(kScreen.size(), QImage::Format_RGB32);
    for (int i = 0; i < 100; ++i)  // let random drops spread first
        window.scene().advanceWater(WaterImage::kStepMs);
    for (auto _ : state) {
        window.scene().advanceWater(WaterImage::kStepMs);
        window.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_SaverStart_FirstFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();
BENCHMARK(BM_SaverStart_Jpeg6000x4000Shown)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaverFrame_FullScreen)->Unit(benchmark::kMillisecond);
