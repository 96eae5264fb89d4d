#pragma once
// Where the picture seen through the water comes from: for every cell of the water surface, the
// place in the calm picture its block of pixels is taken from, kept from one frame to the next so
// that a frame knows exactly which cells look different.

#include "water/ripple_field.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One grid cell covers this many pixels in each direction: the water runs at half resolution.
constexpr int kRippleCellPixels = 2;

// The slope of the surface (a difference of heights two cells apart) is divided by this to give
// the shift in pixels; a drop of 1000 moves the picture by a few tens of pixels at first.
constexpr int kRippleSlopeDivisor = 16;

// Cells [first, end) of grid row `row` whose place changed.
struct RippleSpan {
    int row;
    int first;
    int end;
};

// The source place of every cell: the index (y × stride + x) of the top-left pixel of the block
// the cell shows, its own place shifted by the slope of the water and clamped as a whole into the
// picture. A row whose cells all lie at their own places is "at rest" and shows the calm picture.
class RipplePlaces {
public:
    // Places for a picture of width × height pixels with `stride` pixels from one row to the
    // next, all at rest.
    void reset(int width, int height, int stride);
    int width() const { return cellsWide_; }  // cells
    int height() const { return cellsHigh_; }

    // All cells back at their own places; appends the rows that were not at rest.
    void settle(std::vector<RippleSpan>& changed);

    // Recomputes the places of the cells of `field` (of width() × height() cells) that may slope
    // or that were shifted in the last frame, and appends the cells whose place changed. Water
    // too flat to move a pixel leaves its rows at rest and costs only their test.
    void update(const RippleField& field, std::vector<RippleSpan>& changed);

    // Whether every cell of grid row `row` lies at its own place.
    bool rowAtRest(int row) const { return shifted_[row].empty(); }
    // The places of grid row `row`, one per cell.
    const int32_t* row(int row) const { return places_.data() + size_t(row) * cellsWide_; }

private:
    void restRow(int row);

    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    int stride_ = 0;
    int cellsWide_ = 0;
    int cellsHigh_ = 0;
    std::vector<int32_t> places_;
    std::vector<RippleField::CellSpan> shifted_;  // per row: no cell outside is shifted
};
