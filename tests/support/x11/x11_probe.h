#pragma once
// An X client of the test's own, to look at what another program did to the screen: windows it
// mapped, and the pixels of a window or of the whole screen.

#include <QImage>
#include <QPoint>
#include <QRect>

#include <set>

typedef struct _XDisplay Display;

// A connection to the test's X server (DISPLAY).
class X11Probe {
public:
    X11Probe();
    ~X11Probe();
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    bool ok() const { return display_ != nullptr; }
    unsigned long root() const;
    QRect screen() const;

    // A mapped window of this client at the given place, filled with `rgb` (0xRRGGBB), a child
    // of `parent` (the root window when 0). It lives as long as the probe unless destroyed.
    unsigned long createWindow(const QRect& place, unsigned long rgb, unsigned long parent = 0);
    void destroyWindow(unsigned long window);
    void resizeWindow(unsigned long window, const QSize& size);
    // Fills the root window's background with `rgb`.
    void paintRoot(unsigned long rgb);

    // Where the pointer is, in screen coordinates, and a move of it (as a real mouse makes).
    QPoint pointer();
    void movePointer(const QPoint& to);

    // The mapped windows that are children of the root: the top-level windows anyone shows.
    std::set<unsigned long> mappedTopLevels();
    // The pixels of the part of a window (the root window shows the whole screen), RGB32; null
    // when the window does not exist.
    QImage grab(unsigned long window, const QRect& part);
    QImage grab(unsigned long window);

private:
    Display* display_ = nullptr;
};
