// The wave step of the ripple field, eight cells at a time, against the rule done the plain way,
// cell by cell: every width around the eight-cell blocks, heights at the clamp, every damping.
#include "water/ripple_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Heights of a grid with a border of zeros, stepped by the rule the field documents: half the sum
// of the four neighbours, halved toward zero, minus the height one step ago; then a loss of
// |height| · damping / 512, rounded up; then the clamp to ±8191.
class PlainField {
public:
    PlainField(int width, int height)
        : width_(width),
          height_(height),
          current_(size_t(width * height)),
          previous_(size_t(width * height))
    {}

    int at(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width_ || y >= height_ ? 0 : current_[size_t(y * width_ + x)];
    }

    void raise(int x, int y, int by)
    {
        int& cell = current_[size_t(y * width_ + x)];
        cell = std::clamp(cell + by, -8191, 8191);
    }

    void step(int damping)
    {
        damping = std::clamp(damping, 0, 255);
        std::vector<int> next(current_.size());
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const int sum = at(x, y - 1) + at(x, y + 1) + at(x - 1, y) + at(x + 1, y);
                int v = sum / 2 - previous_[size_t(y * width_ + x)];
                const int loss = (std::abs(v) * damping + 511) / 512;
                v = v > 0 ? v - loss : v + loss;
                next[size_t(y * width_ + x)] = std::clamp(v, -8191, 8191);
            }
        previous_ = current_;
        current_ = next;
    }

private:
    int width_, height_;
    std::vector<int> current_, previous_;
};

// Heights near the clamp and near zero, of both signs, with odd sums among them.
int NearLimits(std::mt19937& random)
{
    static const int kHeights[] = {8191, -8191, 8190, -8190, 8189, -8189, 4097, -4097,
                                   3,    -3,    1,    -1,    0,    0,     0,    0};
    if (random() % 4 == 0)
        return int(random() % 16383) - 8191;
    return kHeights[random() % std::size(kHeights)];
}

TEST(RippleField, TheWaveStepMatchesThePlainRuleCellForCell)
{
    std::mt19937 random(20240111);
    for (const int damping : {0, 1, 30, 255, 400, -5}) {  // the last two lie outside and clamp
        for (int width = 1; width <= 17; ++width) {
            for (const int height : {1, 3}) {
                for (const bool sparse : {false, true}) {
                    RippleField field;
                    field.resize(width, height);
                    PlainField plain(width, height);
                    const auto disturb = [&] {
                        for (int y = 0; y < height; ++y)
                            for (int x = 0; x < width; ++x) {
                                // Sparse: a single row of heights between calm rows.
                                if (sparse && y != height / 2)
                                    continue;
                                const int h = NearLimits(random);
                                field.drop(x, y, 0, h);
                                plain.raise(x, y, h);
                            }
                    };
                    disturb();
                    for (int step = 0; step < 8; ++step) {
                        if (step == 3)
                            disturb();  // heights in both maps, and more added on top
                        field.step(damping);
                        plain.step(damping);
                        for (int y = 0; y < height; ++y)
                            for (int x = 0; x < width; ++x)
                                ASSERT_EQ(field.at(x, y), plain.at(x, y))
                                    << "damping " << damping << ", " << width << " x " << height
                                    << (sparse ? " sparse" : " dense") << ", step " << step
                                    << ", cell " << x << "," << y;
                    }
                }
            }
        }
    }
}

}  // namespace
