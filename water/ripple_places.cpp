#include "water/ripple_places.h"

#include "water/ripple_cpu.h"
#include "water/ripple_field.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// Shift in pixels for a slope; divided toward zero so that the tiny last wavelets leave the
// picture still rather than nudging it one pixel up and to the left.
int ShiftFor(int slope)
{
    return slope / kRippleSlopeDivisor;
}

// One grid row's heights and where its blocks may lie. `here` is the row itself (indexable from
// −1 to its width), `above` and `below` the rows around it.
struct RowInput {
    const int16_t* above;
    const int16_t* here;
    const int16_t* below;
    int pixelRow;  // the cells' first pixel row
    int maxX;      // the largest left edge of a block two pixels wide
    int maxY;      // the largest top edge of this row's blocks
    int stride;
};

// Cells [first, end) found so far of some kind in a row, in increasing order; first < 0: none.
struct FoundCells {
    int first = -1;
    int end = -1;

    void add(int from, int to)
    {
        if (first < 0)
            first = from;
        end = to;
    }
    // add(from, to) when `found`, without a branch: in a vector loop that runs through whole
    // rows, a mispredicted branch per chunk would cost more than the chunk.
    void addIf(bool found, int from, int to)
    {
        first = first < 0 && found ? from : first;
        end = found ? to : end;
    }
};

// What recomputing a row found: the cells whose place changed and the cells shifted.
struct RowChange {
    FoundCells changed;
    FoundCells shifted;
};

// Cells [from, to) one at a time; maxX is the largest left edge of their blocks.
void PlaceCells(const RowInput& in, int from, int to, int maxX, int32_t* places, RowChange& change)
{
    for (int i = from; i < to; ++i) {
        const int dx = ShiftFor(in.here[i - 1] - in.here[i + 1]);
        const int dy = ShiftFor(in.above[i] - in.below[i]);
        const int x = std::min(std::max(i * kRippleCellPixels + dx, 0), maxX);
        const int y = std::min(std::max(in.pixelRow + dy, 0), in.maxY);
        const int32_t place = y * in.stride + x;
        if (place != places[i])
            change.changed.add(i, i + 1);
        places[i] = place;
        if ((dx | dy) != 0)
            change.shifted.add(i, i + 1);
    }
}

#if defined(__SSE2__) || defined(_M_X64)
// Pictures up to this size have every place, shift and row length within 16-bit lanes.
constexpr int kWideLimit = 16384;

// PlaceCells for cells [from, to) eight at a time, with the same results; returns the first
// cell not done.
int PlaceCellsWide(const RowInput& in, int from, int to, int32_t* places, RowChange& change)
{
    static_assert(kRippleSlopeDivisor == 16, "the shift below divides by 16");
    const auto load = [](const int16_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    // Division by 16 rounding toward zero: negative values are raised by 15 first.
    const auto shift = [](__m128i slope) {
        return _mm_srai_epi16(
            _mm_add_epi16(slope, _mm_and_si128(_mm_srai_epi16(slope, 15), _mm_set1_epi16(15))), 4);
    };
    const __m128i zero = _mm_setzero_si128();
    const __m128i maxX = _mm_set1_epi16(int16_t(in.maxX));
    const __m128i maxY = _mm_set1_epi16(int16_t(in.maxY));
    const __m128i row = _mm_set1_epi16(int16_t(in.pixelRow));
    const __m128i stride = _mm_set1_epi16(int16_t(in.stride));
    const int base = from * kRippleCellPixels;
    __m128i column =
        _mm_add_epi16(_mm_set1_epi16(int16_t(base)), _mm_setr_epi16(0, 2, 4, 6, 8, 10, 12, 14));
    const __m128i columnStep = _mm_set1_epi16(8 * kRippleCellPixels);
    int i = from;
    for (; i + 8 <= to; i += 8) {
        const __m128i dx = shift(_mm_sub_epi16(load(in.here + i - 1), load(in.here + i + 1)));
        const __m128i dy = shift(_mm_sub_epi16(load(in.above + i), load(in.below + i)));
        // Found eight cells at a time: a span a little wider than the cells is as good.
        change.shifted.addIf(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(dx, dy), zero)) != 0xFFFF, i, i + 8);
        const __m128i x = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(column, dx), zero), maxX);
        const __m128i y = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(row, dy), zero), maxY);
        // y · stride as 32-bit values from the low and high halves of the 16-bit products.
        const __m128i low = _mm_mullo_epi16(y, stride);
        const __m128i high = _mm_mulhi_epu16(y, stride);
        const __m128i first =
            _mm_add_epi32(_mm_unpacklo_epi16(low, high), _mm_unpacklo_epi16(x, zero));
        const __m128i second =
            _mm_add_epi32(_mm_unpackhi_epi16(low, high), _mm_unpackhi_epi16(x, zero));
        auto* out = reinterpret_cast<__m128i*>(places + i);
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(first, _mm_loadu_si128(out)),
                                           _mm_cmpeq_epi32(second, _mm_loadu_si128(out + 1)));
        change.changed.addIf(_mm_movemask_epi8(same) != 0xFFFF, i, i + 8);
        _mm_storeu_si128(out, first);
        _mm_storeu_si128(out + 1, second);
        column = _mm_add_epi16(column, columnStep);
    }
    return i;
}

bool FitsWideLanes(int width, int height, int stride)
{
    return width < kWideLimit && height < kWideLimit && stride < kWideLimit;
}
#else
int PlaceCellsWide(const RowInput&, int from, int, int32_t*, RowChange&)
{
    return from;
}

bool FitsWideLanes(int, int, int)
{
    return false;
}
#endif

}  // namespace

void RipplePlaces::reset(int width, int height, int stride)
{
    pixelsWide_ = std::max(width, 0);
    pixelsHigh_ = std::max(height, 0);
    stride_ = stride;
    cellsWide_ = (pixelsWide_ + kRippleCellPixels - 1) / kRippleCellPixels;
    cellsHigh_ = (pixelsHigh_ + kRippleCellPixels - 1) / kRippleCellPixels;
    places_.assign(size_t(cellsWide_) * size_t(cellsHigh_), 0);
    shifted_.assign(size_t(cellsHigh_), RippleField::CellSpan{});
    for (int row = 0; row < cellsHigh_; ++row)
        restRow(row);
}

void RipplePlaces::settle(std::vector<RippleSpan>& changed)
{
    for (int row = 0; row < cellsHigh_; ++row) {
        if (shifted_[row].empty())
            continue;
        changed.push_back({row, shifted_[row].first, shifted_[row].end});
        restRow(row);
        shifted_[row] = {};
    }
}

void RipplePlaces::restRow(int row)
{
    int32_t* places = places_.data() + size_t(row) * cellsWide_;
    const int32_t start = int32_t(row) * kRippleCellPixels * stride_;
    for (int i = 0; i < cellsWide_; ++i)
        places[i] = start + i * kRippleCellPixels;
}

void RipplePlaces::update(const RippleField& field, std::vector<RippleSpan>& changed)
{
    if (field.width() != cellsWide_ || field.height() != cellsHigh_)
        return;
    SettleVectorRegisters();
    // Cells whose two pixel columns both lie in the picture; an odd width leaves a last cell of
    // one column, whose block may reach the last column.
    const int wholeCells = pixelsWide_ / kRippleCellPixels;
    const bool wide = FitsWideLanes(pixelsWide_, pixelsHigh_, stride_);
    for (int row = 0; row < cellsHigh_; ++row) {
        // Every slope is at most twice the peak height around, and shifts start at a slope of
        // kRippleSlopeDivisor: flatter water leaves its cells at rest.
        RippleField::CellSpan cells;
        if (2 * field.peakAround(row) >= kRippleSlopeDivisor)
            cells = field.spanAround(row);
        // Cells shifted in the last frame come back to rest where the water flattened.
        const RippleField::CellSpan before = shifted_[row];
        if (!before.empty())
            cells = cells.empty() ? before
                                  : RippleField::CellSpan{std::min(cells.first, before.first),
                                                          std::max(cells.end, before.end)};
        if (cells.empty())
            continue;
        const int pixelRow = row * kRippleCellPixels;
        const int rowHeight = std::min(kRippleCellPixels, pixelsHigh_ - pixelRow);
        const RowInput in{field.row(row - 1),
                          field.row(row),
                          field.row(row + 1),
                          pixelRow,
                          pixelsWide_ - kRippleCellPixels,
                          pixelsHigh_ - rowHeight,
                          stride_};
        int32_t* places = places_.data() + size_t(row) * cellsWide_;
        RowChange change;
        const int wholeEnd = std::min(cells.end, wholeCells);
        int done = cells.first;
        if (wide && done < wholeEnd)
            done = PlaceCellsWide(in, done, wholeEnd, places, change);
        PlaceCells(in, done, wholeEnd, in.maxX, places, change);
        PlaceCells(in, std::max(cells.first, wholeCells), cells.end, pixelsWide_ - 1, places,
                   change);
        shifted_[row] = change.shifted.first < 0
                            ? RippleField::CellSpan{}
                            : RippleField::CellSpan{change.shifted.first, change.shifted.end};
        if (change.changed.first >= 0)
            changed.push_back({row, change.changed.first, change.changed.end});
    }
}
