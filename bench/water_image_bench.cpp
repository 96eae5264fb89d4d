// The cost of one ripple frame at full-screen size, against a plain copy of a frame that size:
// "rendered" is the water's step and the working out of what moved, "painted" adds drawing the
// area that moved into a screen-sized image, as the saver draws into its window.

#include "water/water_image.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <random>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

QImage TestPicture()
{
    // Smaller than the screen, so that it is stretched as a photo usually is.
    QImage picture(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 1600, 1000);
    gradient.setColorAt(0, QColor(20, 70, 150));
    gradient.setColorAt(1, QColor(230, 200, 110));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    for (int x = 0; x < 1600; x += 40)
        painter.drawLine(x, 0, x, 1000);
    return picture;
}

// Processor time in nanoseconds: the machine may be shared, and wall time would count the
// others' work too.
double ProcessorNanoseconds()
{
    return double(std::clock()) * 1e9 / CLOCKS_PER_SEC;
}

std::function<uint32_t()> FixedSeedSource()
{
    return [engine = std::mt19937(20240111)]() mutable { return uint32_t(engine()); };
}

// Whether a frame ends with the window drawing the changed area onto its own surface, as the
// saver's paint does: straight into the pixels of a plain 32-bit image, as into the window's
// backing store.
enum class Painting { Without, OntoScreen };

// Runs frames of `water` (one simulation step and, painted, its drawing) and reports the
// processor time of a frame, also as a multiple of a plain copy of a full-screen frame. A copy is
// timed after every frame, so that both see the same machine (it may be shared, and its memory
// with it).
void RunFrames(benchmark::State& state, WaterImage& water, Painting painting)
{
    QImage screen(kWidth, kHeight, QImage::Format_RGB32);
    screen.fill(Qt::black);
    QImage copyFrom(kWidth, kHeight, QImage::Format_RGB32);
    copyFrom.fill(Qt::darkCyan);
    QImage copyTo(kWidth, kHeight, QImage::Format_RGB32);
    copyTo.fill(Qt::black);
    double frames = 0;
    double copies = 0;
    for (auto _ : state) {
        const double start = ProcessorNanoseconds();
        const QRegion changed = water.advance(WaterImage::kStepMs);
        if (painting == Painting::OntoScreen && !changed.isEmpty()) {
            QPainter painter(&screen);
            water.paint(painter, changed);
        }
        benchmark::DoNotOptimize(changed);
        const double painted = ProcessorNanoseconds();
        std::memcpy(copyTo.bits(), copyFrom.constBits(), size_t(copyFrom.sizeInBytes()));
        benchmark::ClobberMemory();
        frames += painted - start;
        copies += ProcessorNanoseconds() - painted;
    }
    const double iterations = double(state.iterations());
    state.counters["ms_per_frame"] = frames / iterations / 1e6;
    state.counters["copy_ms"] = copies / iterations / 1e6;
    state.counters["x_copy"] = frames / copies;
}

void BM_FrameCopy(benchmark::State& state)
{
    QImage from(kWidth, kHeight, QImage::Format_RGB32);
    from.fill(Qt::darkCyan);
    QImage to(kWidth, kHeight, QImage::Format_RGB32);
    to.fill(Qt::black);
    for (auto _ : state) {
        std::memcpy(to.bits(), from.constBits(), size_t(from.sizeInBytes()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

// The worst case: ripples everywhere, none dying, so every row is simulated and displaced.
void BM_RippleFrameLively(benchmark::State& state, Painting painting)
{
    WaterImage water;
    water.setRandomSource(FixedSeedSource());
    water.setGeometry(QRect(0, 0, kWidth, kHeight));
    water.setPicture(TestPicture());
    water.Damping = 0;
    water.RandomDelay = WaterImage::kStepMs;
    std::mt19937 engine(7);
    for (int i = 0; i < 400; ++i)
        water.Blob(int(engine() % kWidth), int(engine() % kHeight), 12, 1000);
    for (int i = 0; i < 60; ++i)
        water.advance(WaterImage::kStepMs);
    RunFrames(state, water, painting);
}
BENCHMARK_CAPTURE(BM_RippleFrameLively, rendered, Painting::Without)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RippleFrameLively, painted, Painting::OntoScreen)
    ->Unit(benchmark::kMillisecond);

// The saver's own settings after a few seconds: random drops every 300 ms, damping 30.
void BM_RippleFrameDefaults(benchmark::State& state, Painting painting)
{
    WaterImage water;
    water.setRandomSource(FixedSeedSource());
    water.setGeometry(QRect(0, 0, kWidth, kHeight));
    water.setPicture(TestPicture());
    for (int i = 0; i < 250; ++i)
        water.advance(WaterImage::kStepMs);
    RunFrames(state, water, painting);
}
BENCHMARK_CAPTURE(BM_RippleFrameDefaults, rendered, Painting::Without)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RippleFrameDefaults, painted, Painting::OntoScreen)
    ->Unit(benchmark::kMillisecond);

}  // namespace
