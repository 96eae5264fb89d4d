#include "support/x11/x11_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* AsDisplay(void* display)
{
    return static_cast<Display*>(display);
}

// Xlib's default error handler ends the process; a failed read must only fail its caller.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Where a colour channel's mask starts and how many bits it holds.
struct Channel {
    int shift = 0;
    int bits = 0;
};

Channel ChannelOf(unsigned long mask)
{
    Channel channel;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++channel.shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++channel.bits;
    }
    return channel;
}

int Component(unsigned long pixel, Channel channel)
{
    if (channel.bits == 0)
        return 0;
    const unsigned long value = (pixel >> channel.shift) & ((1UL << channel.bits) - 1);
    return static_cast<int>(value * 255 / ((1UL << channel.bits) - 1));
}

}  // namespace

X11Connection::X11Connection() : display_(XOpenDisplay(nullptr)) {}

X11Connection::~X11Connection()
{
    if (display_)
        XCloseDisplay(AsDisplay(display_));
}

unsigned long X11Connection::rootWindow() const
{
    return display_ ? DefaultRootWindow(AsDisplay(display_)) : 0;
}

QImage X11Connection::grab(unsigned long window, const QRect& area) const
{
    if (!display_ || area.isEmpty())
        return QImage();
    Display* display = AsDisplay(display_);
    XSync(display, False);
    const auto previous = XSetErrorHandler(IgnoreXError);
    XImage* image =
        XGetImage(display, window, area.x(), area.y(), static_cast<unsigned>(area.width()),
                  static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!image)
        return QImage();
    const Channel red = ChannelOf(image->red_mask);
    const Channel green = ChannelOf(image->green_mask);
    const Channel blue = ChannelOf(image->blue_mask);
    QImage result(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            result.setPixel(x, y, qRgb(Component(p, red), Component(p, green), Component(p, blue)));
        }
    XDestroyImage(image);
    return result;
}

QColor X11Connection::pixel(unsigned long window, int x, int y) const
{
    const QImage image = grab(window, QRect(x, y, 1, 1));
    return image.isNull() ? QColor() : QColor(image.pixel(0, 0));
}

QColor ScreenPixel(int x, int y)
{
    const X11Connection connection;
    return connection.pixel(connection.rootWindow(), x, y);
}
