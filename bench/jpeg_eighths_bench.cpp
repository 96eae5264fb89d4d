// What each reduction of libjpeg-turbo costs for a 24-megapixel photo shown on a full-HD screen:
// decoded at n/8 and stretched smoothly to the screen, in processor time of the whole program
// (the stretch runs on Qt's worker threads). DecodeJpeg reduces only to the steps that cost less
// than the whole picture; this shows why 6/8 and 7/8 are left out.

#include "bench/bench_photo.h"

#include <QImage>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <ctime>

namespace {

double ProcessSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The photo decoded at eighths/8 of its size, as the saver's decoder does it, without its checks.
QImage DecodeAtEighths(const QByteArray& jpeg, int eighths)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;
    info.scale_num = static_cast<unsigned>(eighths);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    QImage image(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

void BM_DecodeAndStretchAtEighths(benchmark::State& state)
{
    const int eighths = int(state.range(0));
    const QByteArray& photo = PhotoJpeg6000x4000();
    double seconds = 0;
    QSize size;
    for (auto _ : state) {
        const double start = ProcessSeconds();
        const QImage image = DecodeAtEighths(photo, eighths);
        benchmark::DoNotOptimize(
            image.scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        seconds += ProcessSeconds() - start;
        size = image.size();
    }
    state.counters["cpu_ms"] = 1000 * seconds / double(state.iterations());
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}
BENCHMARK(BM_DecodeAndStretchAtEighths)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

}  // namespace
