// Decoding a 24-megapixel photo for a full-HD screen: whole, reduced by libjpeg while decoding,
// and through Qt's JPEG reader asked for the same reduced size (to see whether Qt's scaled read
// is as cheap). The reduced reads report their time as a share of the whole decode.

#include "bench/bench_photo.h"
#include "picture_value/jpeg_codec.h"
#include "pictures/metafile_svg/metafile_svg.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

const QSize kScreen(1920, 1080);

const QByteArray& Photo()
{
    return PhotoJpeg6000x4000();
}

// The best of three whole decodes, the yardstick of the reduced ones.
double WholeDecodeSeconds()
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DecodeJpeg(Photo(), "photo.jpg"));
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

template <typename Decode>
void RunAgainstWhole(benchmark::State& state, Decode decode)
{
    const double whole = WholeDecodeSeconds();
    double seconds = 0;
    QSize size;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QImage image = decode();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        size = image.size();
    }
    state.counters["share_of_whole"] = seconds / state.iterations() / whole;
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}

void BM_DecodeWhole(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeJpeg(Photo(), "photo.jpg"));
    state.counters["file_megabytes"] = Photo().size() / 1e6;
}

void BM_DecodeReducedForScreen(benchmark::State& state)
{
    RunAgainstWhole(state, [] { return DecodeJpeg(Photo(), "photo.jpg", kScreen); });
}

void BM_QtReaderScaledForScreen(benchmark::State& state)
{
    RunAgainstWhole(state, [] {
        QByteArray bytes = Photo();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        reader.setScaledSize(QSize(2250, 1500));
        return reader.read();
    });
}

// An enhanced metafile like a piece of clip art: a few brushes and a polyline of 2000 points
// over 400 x 300 pixels.
QByteArray ClipArtEmf()
{
    QByteArray records;
    const auto put = [](QByteArray& out, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    const auto record = [&](uint32_t type, const std::vector<uint32_t>& fields) {
        put(records, type);
        put(records, 8 + 4 * uint32_t(fields.size()));
        for (uint32_t field : fields)
            put(records, field);
    };
    for (uint32_t i = 0; i < 8; ++i) {
        record(39, {1, 0, 0x00102030u * (i + 1), 0});  // solid brush
        record(37, {1});
        record(43, {i * 40, i * 30, i * 40 + 120, i * 30 + 90});  // rectangle
    }
    std::vector<uint32_t> line = {0, 0, 399, 299, 2000};
    for (uint32_t i = 0; i < 2000; ++i)
        line.push_back((i * 7 % 400) | (i * 13 % 300) << 16);
    record(87, line);  // EMR_POLYLINE16
    record(14, {0, 16, 20});
    QByteArray header;
    for (uint32_t field : {1u, 108u, 0u, 0u, 399u, 299u, 0u, 0u, 10583u, 7937u, 0x464D4520u,
                           0x10000u, 108u + uint32_t(records.size()), 27u})
        put(header, field);
    put(header, 3);  // handles and a reserved word
    for (uint32_t field : {0u, 0u, 0u, 1920u, 1080u, 508u, 286u, 0u, 0u, 0u, 508000u, 285750u})
        put(header, field);
    return header + records;
}

// The same metafile converted in this process and in the worker process that every metafile
// from a file goes through; the worker's figure is its cost as a multiple of the in-process one.
void BM_MetafileInProcess(benchmark::State& state)
{
    const QByteArray emf = ClipArtEmf();
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderMetafileInProcess(emf, MetafileKind::Enhanced, "a.emf"));
}

void BM_MetafileInWorker(benchmark::State& state)
{
    const QByteArray emf = ClipArtEmf();
    double inProcess = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RenderMetafileInProcess(emf, MetafileKind::Enhanced, "a.emf"));
        inProcess = std::min(
            inProcess,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RenderMetafile(emf, MetafileKind::Enhanced, "a.emf"));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["times_in_process"] = seconds / state.iterations() / inProcess;
}

BENCHMARK(BM_MetafileInProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetafileInWorker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeReducedForScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtReaderScaledForScreen)->Unit(benchmark::kMillisecond);

}  // namespace
