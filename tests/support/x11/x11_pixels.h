#pragma once
// Reading back what a real X server shows, through Xlib alone: the pixels of a window, or of the
// whole screen through the root window. No external screenshot tool is involved.

#include <QColor>
#include <QImage>
#include <QRect>

// One connection to the X server named by DISPLAY; closed with the object.
class X11Connection {
public:
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // False when no X server answered.
    bool ok() const { return display_ != nullptr; }
    // The Xlib Display*, for tests that create windows of their own.
    void* display() const { return display_; }
    unsigned long rootWindow() const;

    // The area of the window as shown now, in RGB32; a null image when the area cannot be read
    // (no such window, an area outside it, an unmapped window).
    QImage grab(unsigned long window, const QRect& area) const;
    // One pixel of the window; an invalid colour when it cannot be read.
    QColor pixel(unsigned long window, int x, int y) const;

private:
    void* display_ = nullptr;
};

// One pixel of the whole screen as the X server shows it; an invalid colour when it cannot be
// read. Opens a connection for the call.
QColor ScreenPixel(int x, int y);
