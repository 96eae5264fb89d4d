#pragma once
// How the saver fits a host's window. A window about the size of its monitor is the saver's
// screen. A smaller one (a settings app's preview pane) shows a miniature: the saver lays itself
// out for a virtual screen a whole number of times the window's size that holds the whole
// monitor, so every stored top and font size (in screen pixels) keeps its place and nothing is
// cut off, and each block of that many pixels square becomes one pixel of the window.

#include <QImage>
#include <QRect>
#include <QSize>

// The virtual screen behind a host's window.
struct HostedLayout {
    QSize screen;    // what the saver lays itself out for: factor × the window's size
    int factor = 1;  // screen pixels a side per window pixel
};

// The layout for a window of the given size on a monitor of the given size.
HostedLayout HostedLayoutFor(QSize window, QSize monitor);

// The smallest rectangle of whole factor × factor blocks that holds `rect`, within `bounds`
// (whose sides are multiples of factor).
QRect AlignedToBlocks(const QRect& rect, int factor, const QRect& bounds);

// Writes `area` of `source` (aligned to blocks), shrunk by `factor`, into `target` at
// area.topLeft() / factor: each target pixel the rounded mean of its block. Both images RGB32.
void ShrinkByBlocks(const QImage& source, const QRect& area, int factor, QImage& target);
