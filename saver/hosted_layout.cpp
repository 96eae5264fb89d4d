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
// The block sums of ShrinkByBlocks have 32 bits a channel: 255 × 4096² still fits.
constexpr int kMaxFactor = 4096;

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
    factor = std::min(factor, kMaxFactor);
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
    const uint64_t count = static_cast<uint64_t>(factor) * static_cast<uint64_t>(factor);
    const uint64_t half = count / 2;
    std::vector<const QRgb*> lines(static_cast<size_t>(factor));
    for (int row = 0; row < rows; ++row) {
        for (int dy = 0; dy < factor; ++dy)
            lines[static_cast<size_t>(dy)] = reinterpret_cast<const QRgb*>(source.constScanLine(
                                                 area.top() + row * factor + dy)) +
                                             area.left();
        QRgb* out = reinterpret_cast<QRgb*>(target.scanLine(targetTop + row)) + targetLeft;
        for (int column = 0; column < columns; ++column) {
            // Red and blue summed side by side in the two halves of one word, green alone.
            uint64_t redBlue = 0;
            uint64_t green = 0;
            for (const QRgb* line : lines) {
                const QRgb* block = line + column * factor;
                for (int dx = 0; dx < factor; ++dx) {
                    const uint64_t pixel = block[dx];
                    redBlue += ((pixel & 0xff0000) << 16) | (pixel & 0xff);
                    green += (pixel >> 8) & 0xff;
                }
            }
            const uint64_t red = ((redBlue >> 32) + half) / count;
            const uint64_t blue = ((redBlue & 0xffffffff) + half) / count;
            out[column] = qRgb(static_cast<int>(red), static_cast<int>((green + half) / count),
                               static_cast<int>(blue));
        }
    }
}
