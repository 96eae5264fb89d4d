#include "water/ripple_field.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "water/ripple_cpu.h"

namespace {

int ClampHeight(int value)
{
    return std::clamp(value, -RippleField::kMaxHeight, RippleField::kMaxHeight);
}

// One wave step over cells [from, count) of a row: `out` holds the previous heights and receives
// the new ones. Returns the largest new height in magnitude, or `peak` if that is larger.
int StepCells(const int16_t* up, const int16_t* mid, const int16_t* down, int16_t* out, int from,
              int count, int damping, int peak)
{
    for (int x = from; x < count; ++x) {
        // Halved toward zero: a floored half would pull the whole surface down a little every
        // step.
        int v = (up[x] + down[x] + mid[x - 1] + mid[x + 1]) / 2 - out[x];
        // The loss is rounded up, so any non-zero height loses at least one unit.
        const int loss =
            (std::abs(v) * damping + RippleField::kDampingUnit - 1) >> RippleField::kDampingShift;
        v = ClampHeight(v > 0 ? v - loss : v + loss);
        out[x] = int16_t(v);
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

// The first and one past the last non-zero cell of a row of `count` cells; first < 0 when all are
// zero. Run after a step over the row it has just written, so it reads from the cache, and apart
// from the step's own loop, which it would slow down for every cell.
void NonZeroCells(const int16_t* row, int count, int& first, int& end)
{
    first = -1;
    end = -1;
    int x = 0;
    while (x < count && row[x] == 0)
        ++x;
    if (x == count)
        return;
    first = x;
    int last = count - 1;
    while (row[last] == 0)
        --last;
    end = last + 1;
}

#if defined(__SSE2__) || defined(_M_X64)
// The same step eight cells at a time, in 16-bit lanes: heights within ±kMaxHeight keep every
// intermediate value inside 16 bits. Gives exactly StepCells' results.
int StepRow(const int16_t* up, const int16_t* mid, const int16_t* down, int16_t* out, int count,
            int damping)
{
    const auto load = [](const int16_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    // mulhi(−|v|, damping·128) = floor(−|v|·damping / 512) = −(the rounded-up loss).
    const __m128i factor = _mm_set1_epi16(int16_t(damping << (16 - RippleField::kDampingShift)));
    const __m128i high = _mm_set1_epi16(RippleField::kMaxHeight);
    const __m128i low = _mm_set1_epi16(-RippleField::kMaxHeight);
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    __m128i peak = zero;
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        __m128i sum = _mm_add_epi16(_mm_add_epi16(load(up + x), load(down + x)),
                                    _mm_add_epi16(load(mid + x - 1), load(mid + x + 1)));
        sum = _mm_srai_epi16(_mm_add_epi16(sum, _mm_srli_epi16(sum, 15)), 1);
        __m128i v = _mm_sub_epi16(sum, load(out + x));
        const __m128i negativeLoss =
            _mm_mulhi_epi16(_mm_min_epi16(v, _mm_sub_epi16(zero, v)), factor);
        // Lanes with v ≤ 0 gain the loss instead of losing it: negate it there.
        const __m128i notPositive = _mm_cmpgt_epi16(one, v);
        v = _mm_add_epi16(v, _mm_sub_epi16(_mm_xor_si128(negativeLoss, notPositive), notPositive));
        v = _mm_min_epi16(_mm_max_epi16(v, low), high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), v);
        peak = _mm_max_epi16(peak, _mm_max_epi16(v, _mm_sub_epi16(zero, v)));
    }
    // The largest of the eight lanes.
    peak = _mm_max_epi16(peak, _mm_shuffle_epi32(peak, _MM_SHUFFLE(1, 0, 3, 2)));
    peak = _mm_max_epi16(peak, _mm_shuffle_epi32(peak, _MM_SHUFFLE(2, 3, 0, 1)));
    peak = _mm_max_epi16(peak, _mm_shufflelo_epi16(peak, _MM_SHUFFLE(2, 3, 0, 1)));
    return StepCells(up, mid, down, out, x, count, damping, _mm_extract_epi16(peak, 0));
}
#else
int StepRow(const int16_t* up, const int16_t* mid, const int16_t* down, int16_t* out, int count,
            int damping)
{
    return StepCells(up, mid, down, out, 0, count, damping, 0);
}
#endif

// The smallest span holding both; an empty span adds nothing.
RippleField::CellSpan Join(RippleField::CellSpan a, RippleField::CellSpan b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.first, b.first), std::max(a.end, b.end)};
}

// The span widened by `cells` on both sides, within [0, width).
RippleField::CellSpan Widen(RippleField::CellSpan span, int cells, int width)
{
    if (span.empty())
        return span;
    return {std::max(span.first - cells, 0), std::min(span.end + cells, width)};
}

}  // namespace

void RippleField::resize(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    stride_ = width_ + 2;
    const size_t cells = size_t(stride_) * size_t(height_ + 2);
    current_.assign(cells, 0);
    previous_.assign(cells, 0);
    currentRows_.assign(height_ + 2, RowExtent{});
    previousRows_.assign(height_ + 2, RowExtent{});
}

void RippleField::clear()
{
    std::fill(current_.begin(), current_.end(), int16_t(0));
    std::fill(previous_.begin(), previous_.end(), int16_t(0));
    std::fill(currentRows_.begin(), currentRows_.end(), RowExtent{});
    std::fill(previousRows_.begin(), previousRows_.end(), RowExtent{});
}

void RippleField::drop(int x, int y, int radius, int strength)
{
    if (width_ == 0 || height_ == 0 || strength == 0)
        return;
    radius = std::max(radius, 0);
    const int top = std::max(y - radius, 0);
    const int bottom = std::min(y + radius, height_ - 1);
    const int left = std::max(x - radius, 0);
    const int right = std::min(x + radius, width_ - 1);
    const long long r2 = (long long)radius * radius;
    for (int cy = top; cy <= bottom; ++cy) {
        int16_t* cells = current_.data() + index(0, cy);
        RowExtent& extent = currentRows_[cy + 1];
        for (int cx = left; cx <= right; ++cx) {
            const long long d2 = (long long)(cx - x) * (cx - x) + (long long)(cy - y) * (cy - y);
            if (d2 > r2)
                continue;
            // A rounded bump, highest at the centre, rather than a flat-topped disc whose sharp
            // rim would ring as fine noise.
            const long long rise = radius == 0 ? strength : strength * (r2 - d2) / r2;
            cells[cx] = int16_t(
                ClampHeight(cells[cx] + int(std::clamp<long long>(rise, -kMaxHeight, kMaxHeight))));
            extent.cells = Join(extent.cells, {cx, cx + 1});
            extent.peak = std::max<int>(extent.peak, std::abs(cells[cx]));
        }
    }
}

void RippleField::step(int damping)
{
    damping = std::clamp(damping, 0, kMaxDamping);
    SettleVectorRegisters();
    // The new heights overwrite the previous map in place: each cell reads only its own
    // previous height, and the current map is left untouched until the swap. A new height can
    // be non-zero only under heights of the rows around it, beside one of its own row, or where
    // the row was not zero a step ago; everywhere else the row stays zero, as it already is.
    for (int y = 0; y < height_; ++y) {
        const int r = y + 1;
        const CellSpan cells =
            Join(Join(currentRows_[r - 1].cells, currentRows_[r + 1].cells),
                 Join(Widen(currentRows_[r].cells, 1, width_), previousRows_[r].cells));
        if (cells.empty()) {
            previousRows_[r] = RowExtent{};
            continue;
        }
        int16_t* out = previous_.data() + index(cells.first, y);
        const int count = cells.end - cells.first;
        const int peak = StepRow(current_.data() + index(cells.first, y - 1),
                                 current_.data() + index(cells.first, y),
                                 current_.data() + index(cells.first, y + 1), out, count, damping);
        if (peak == 0) {
            previousRows_[r] = RowExtent{};
            continue;
        }
        int first = 0;
        int end = 0;
        NonZeroCells(out, count, first, end);
        previousRows_[r] = RowExtent{{cells.first + first, cells.first + end}, peak};
    }
    current_.swap(previous_);
    currentRows_.swap(previousRows_);
}

bool RippleField::rowSloped(int y) const
{
    return peakAround(y) != 0;
}

int RippleField::peakAround(int y) const
{
    const int r = y + 1;
    return std::max({currentRows_[r - 1].peak, currentRows_[r].peak, currentRows_[r + 1].peak});
}

RippleField::CellSpan RippleField::spanAround(int y) const
{
    const int r = y + 1;
    return Join(Join(currentRows_[r - 1].cells, currentRows_[r + 1].cells),
                Widen(currentRows_[r].cells, 1, width_));
}

bool RippleField::calm() const
{
    const auto quiet = [](const std::vector<RowExtent>& rows) {
        return std::none_of(rows.begin(), rows.end(),
                            [](const RowExtent& row) { return row.peak != 0; });
    };
    return quiet(currentRows_) && quiet(previousRows_);
}
