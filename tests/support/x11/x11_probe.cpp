#include "support/x11/x11_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Bad window ids are an answer here, not a reason to end the test program.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

X11Probe::X11Probe()
{
    display_ = XOpenDisplay(nullptr);
    XSetErrorHandler(IgnoreXError);
}

X11Probe::~X11Probe()
{
    if (display_)
        XCloseDisplay(display_);
}

unsigned long X11Probe::root() const
{
    return DefaultRootWindow(display_);
}

QRect X11Probe::screen() const
{
    return QRect(0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                 DisplayHeight(display_, DefaultScreen(display_)));
}

unsigned long X11Probe::createWindow(const QRect& place, unsigned long rgb, unsigned long parent)
{
    XSetWindowAttributes attributes{};
    attributes.background_pixel = rgb;
    // Placed where asked even under a window manager.
    attributes.override_redirect = parent == 0 ? True : False;
    const Window window = XCreateWindow(
        display_, parent ? parent : root(), place.x(), place.y(),
        static_cast<unsigned>(place.width()), static_cast<unsigned>(place.height()), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
    XSelectInput(display_, window, StructureNotifyMask);
    XMapWindow(display_, window);
    XEvent event;
    do
        XWindowEvent(display_, window, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    XSelectInput(display_, window, NoEventMask);
    XSync(display_, False);
    return window;
}

void X11Probe::destroyWindow(unsigned long window)
{
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

void X11Probe::resizeWindow(unsigned long window, const QSize& size)
{
    XResizeWindow(display_, window, static_cast<unsigned>(size.width()),
                  static_cast<unsigned>(size.height()));
    XSync(display_, False);
}

void X11Probe::paintRoot(unsigned long rgb)
{
    XSetWindowBackground(display_, root(), rgb);
    XClearWindow(display_, root());
    XSync(display_, False);
}

QPoint X11Probe::pointer()
{
    Window rootReturn = 0;
    Window child = 0;
    int x = -1;
    int y = -1;
    int windowX = 0;
    int windowY = 0;
    unsigned mask = 0;
    XQueryPointer(display_, root(), &rootReturn, &child, &x, &y, &windowX, &windowY, &mask);
    return QPoint(x, y);
}

void X11Probe::movePointer(const QPoint& to)
{
    XWarpPointer(display_, 0, root(), 0, 0, 0, 0, to.x(), to.y());
    XSync(display_, False);
}

std::set<unsigned long> X11Probe::mappedTopLevels()
{
    std::set<unsigned long> mapped;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root(), &rootReturn, &parent, &children, &count))
        return mapped;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, children[i], &attributes) &&
            attributes.map_state != IsUnmapped)
            mapped.insert(children[i]);
    }
    if (children)
        XFree(children);
    return mapped;
}

QImage X11Probe::grab(unsigned long window, const QRect& part)
{
    XImage* image =
        XGetImage(display_, window, part.x(), part.y(), static_cast<unsigned>(part.width()),
                  static_cast<unsigned>(part.height()), AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage pixels(part.size(), QImage::Format_RGB32);
    for (int y = 0; y < part.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            line[x] = 0xff000000 | (XGetPixel(image, x, y) & 0xffffff);
    }
    XDestroyImage(image);
    return pixels;
}

QImage X11Probe::grab(unsigned long window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes))
        return QImage();
    return grab(window, QRect(0, 0, attributes.width, attributes.height));
}
