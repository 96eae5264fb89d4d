#include "saver/hosted_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A window at least this close to its monitor's size on both sides is taken as the screen
// itself: a host's full-screen window, whatever a panel or a rounding took off it.
constexpr double kFullScreenSlack = 1.1;
// Bounds of the virtual screen, for windows of an odd shape: no side beyond this, and no more
// than this many times the monitor's pixels.
constexpr int kMaxScreenSide = 16384;
constexpr long long kMaxMonitorMultiple = 4;

}  // namespace

HostedLayout HostedLayoutFor(QSize window, QSize monitor)
{
    window = window.expandedTo(QSize(1, 1));
    monitor = monitor.expandedTo(QSize(1, 1));
    const double ratio = std::max(static_cast<double>(monitor.width()) / window.width(),
                                  static_cast<double>(monitor.height()) / window.height());
    int factor = ratio <= kFullScreenSlack ? 1 : static_cast<int>(std::ceil(ratio));
    const long long windowArea = static_cast<long long>(window.width()) * window.height();
    const long long areaBound = kMaxMonitorMultiple * monitor.width() * monitor.height();
    while (factor > 1 &&
           (static_cast<long long>(factor) * std::max(window.width(), window.height()) >
                kMaxScreenSide ||
            windowArea * factor * factor > areaBound))
        --factor;
    return {window * factor, factor};
}

QRect AlignedToBlocks(const QRect& rect, int factor, const QRect& bounds)
{
    const QRect inside = rect.intersected(bounds);
    if (inside.isEmpty())
        return {};
    const int left = inside.left() / factor * factor;
    const int top = inside.top() / factor * factor;
    const int right = (inside.right() / factor + 1) * factor;  // one past, on a block edge
    const int bottom = (inside.bottom() / factor + 1) * factor;
    return QRect(left, top, right - left, bottom - top).intersected(bounds);
}

void ShrinkByBlocks(const QImage& source, const QRect& area, int factor, QImage& target)
{
    const int columns = area.width() / factor;
    const int rows = area.height() / factor;
    const int targetLeft = area.left() / factor;
    const int targetTop = area.top() / factor;
    const uint32_t half = static_cast<uint32_t>(factor * factor) / 2;
    const uint32_t count = static_cast<uint32_t>(factor * factor);
    // Sums of red, green and blue per target column, over the rows of one block.
    std::vector<uint32_t> sums(static_cast<size_t>(columns) * 3);
    for (int row = 0; row < rows; ++row) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < factor; ++dy) {
            const QRgb* line = reinterpret_cast<const QRgb*>(
                                   source.constScanLine(area.top() + row * factor + dy)) +
                               area.left();
            for (int column = 0; column < columns; ++column) {
                uint32_t* sum = &sums[static_cast<size_t>(column) * 3];
                for (int dx = 0; dx < factor; ++dx) {
                    const QRgb pixel = line[column * factor + dx];
                    sum[0] += (pixel >> 16) & 0xff;
                    sum[1] += (pixel >> 8) & 0xff;
                    sum[2] += pixel & 0xff;
                }
            }
        }
        QRgb* out = reinterpret_cast<QRgb*>(target.scanLine(targetTop + row)) + targetLeft;
        for (int column = 0; column < columns; ++column) {
            const uint32_t* sum = &sums[static_cast<size_t>(column) * 3];
            out[column] = qRgb(static_cast<int>((sum[0] + half) / count),
                               static_cast<int>((sum[1] + half) / count),
                               static_cast<int>((sum[2] + half) / count));
        }
    }
}
