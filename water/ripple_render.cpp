#include "water/ripple_render.h"

#include "water/ripple_cpu.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// Pixel columns [x, end) of `Rows` pixel rows (one, or both rows of a row of cells) that are not
// at rest: pixel x of row r shows source pixel places[x / 2] + x % 2 + r × sourceStride. Both rows
// of a cell are done together, so that each place is read once and the reads of a block's two
// rows are in flight at the same time.
template <int Rows>
void CopyShiftedPixels(const int32_t* places, const uint32_t* source, qsizetype sourceStride, int x,
                       int end, uint32_t* out, qsizetype outStride)
{
    if (x & 1) {  // the right half of a cell
        const uint32_t* block = source + places[x / kRippleCellPixels] + 1;
        for (int r = 0; r < Rows; ++r)
            out[r * outStride] = block[r * sourceStride];
        ++out;
        ++x;
    }
    const auto copyCell = [&](int cellX, uint32_t* to) {
        const uint32_t* block = source + places[cellX / kRippleCellPixels];
        for (int r = 0; r < Rows; ++r)
            std::memcpy(to + r * outStride, block + r * sourceStride, 2 * sizeof(uint32_t));
    };
#if defined(__SSE2__) || defined(_M_X64)
    const auto load = [](const uint32_t* p) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    };
    // Two cells at a time, 16 bytes a row; `store` writes them.
    const auto copyPairs = [&](auto store) {
        for (; x + 4 <= end; x += 4, out += 4) {
            const uint32_t* a = source + places[x / kRippleCellPixels];
            const uint32_t* b = source + places[x / kRippleCellPixels + 1];
            for (int r = 0; r < Rows; ++r)
                store(out + r * outStride,
                      _mm_unpacklo_epi64(load(a + r * sourceStride), load(b + r * sourceStride)));
        }
    };
    if ((reinterpret_cast<uintptr_t>(out) & 15) == 8 && x + 2 <= end) {
        copyCell(x, out);
        out += 2;
        x += 2;
    }
    const bool aligned =
        ((reinterpret_cast<uintptr_t>(out) | uintptr_t(outStride * sizeof(uint32_t))) & 15) == 0;
    if (aligned) {
        // A frame is larger than the caches hold for long: the stores bypass them instead of
        // reading every target line in first only to overwrite it.
        copyPairs(
            [](uint32_t* to, __m128i v) { _mm_stream_si128(reinterpret_cast<__m128i*>(to), v); });
    } else {
        copyPairs(
            [](uint32_t* to, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v); });
    }
#endif
    for (; x + 2 <= end; x += 2, out += 2)
        copyCell(x, out);
    if (x < end) {  // the left half of a cell, or a last cell one pixel wide
        const uint32_t* block = source + places[x / kRippleCellPixels];
        for (int r = 0; r < Rows; ++r)
            out[r * outStride] = block[r * sourceStride];
    }
}

// The streamed stores are weakly ordered: this makes them visible before anyone reads the target.
void FinishStreamedStores()
{
#if defined(__SSE2__) || defined(_M_X64)
    _mm_sfence();
#endif
}

}  // namespace

void RenderRipplePixels(const RipplePlaces& places, const QImage& plain, const QRect& pixels,
                        uchar* target, qsizetype targetStride)
{
    if (pixels.isEmpty())
        return;
    SettleVectorRegisters();
    const auto* source = reinterpret_cast<const uint32_t*>(plain.constBits());
    const qsizetype stride = plain.bytesPerLine() / qsizetype(sizeof(uint32_t));
    const qsizetype outStride = targetStride / qsizetype(sizeof(uint32_t));
    const size_t rowBytes = size_t(pixels.width()) * sizeof(uint32_t);
    const int left = pixels.left();
    const int end = pixels.right() + 1;
    int y = pixels.top();
    while (y <= pixels.bottom()) {
        const int gridRow = y / kRippleCellPixels;
        // Both pixel rows of the cells when the rectangle holds both, else the one it holds.
        const int rows = y % kRippleCellPixels == 0 && y < pixels.bottom() ? 2 : 1;
        auto* out = reinterpret_cast<uint32_t*>(target);
        if (places.rowAtRest(gridRow)) {
            for (int r = 0; r < rows; ++r)
                std::memcpy(out + r * outStride,
                            plain.constScanLine(y + r) + left * sizeof(uint32_t), rowBytes);
        } else if (rows == 2) {
            CopyShiftedPixels<2>(places.row(gridRow), source, stride, left, end, out, outStride);
        } else {
            CopyShiftedPixels<1>(places.row(gridRow), source + (y % kRippleCellPixels) * stride,
                                 stride, left, end, out, outStride);
        }
        y += rows;
        target += rows * targetStride;
    }
    FinishStreamedStores();
}
