#include "platform/foreign_window.h"

#include "platform/x11_error_trap.h"
#include "platform/x11_pixels.h"

#include <chrono>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Copies the image into the window at (x, y), in whatever pixel layout the window's visual has.
void PutImage(Display* display, Window window, const XWindowAttributes& attributes,
              const QImage& image, int x, int y)
{
    XImage* ximage =
        ConvertedXImage(display, attributes.visual, attributes.depth, image, image.rect());
    if (!ximage)
        return;
    GC gc = XCreateGC(display, window, 0, nullptr);
    XPutImage(display, window, gc, ximage, 0, 0, x, y, static_cast<unsigned>(image.width()),
              static_cast<unsigned>(image.height()));
    XFreeGC(display, gc);
    XDestroyImage(ximage);  // frees the pixel data too
}

std::string DrawWhenViewable(Display* display, X11ErrorTrap& trap, unsigned long handle,
                             const std::vector<PlacedImage>& images, int waitMilliseconds,
                             const std::string& what)
{
    const Window window = static_cast<Window>(handle);
    XWindowAttributes attributes{};
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        const Status ok = XGetWindowAttributes(display, window, &attributes);
        if (trap.syncAndTakeError() || !ok)
            return MissingWindowMessage(handle, what);
        if (attributes.map_state == IsViewable)
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            return "Window " + std::to_string(handle) + " did not become visible within " +
                   std::to_string(waitMilliseconds / 1000) + " s; no " + what + " was drawn.";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    for (const PlacedImage& placed : images)
        PutImage(display, window, attributes, placed.image, placed.at.x(), placed.at.y());
    return trap.syncAndTakeError() ? "Drawing into window " + std::to_string(handle) + " failed."
                                   : std::string();
}

}  // namespace

std::string MissingWindowMessage(unsigned long handle, const std::string& what)
{
    return "Window " + std::to_string(handle) + " does not exist; no " + what + " was drawn.";
}

std::string DrawIntoForeignWindow(unsigned long handle, const std::vector<PlacedImage>& images,
                                  int waitMilliseconds, const std::string& what)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return "Cannot open the X display to draw the " + what + ".";
    std::string result;
    {
        X11ErrorTrap trap(display);
        result = DrawWhenViewable(display, trap, handle, images, waitMilliseconds, what);
    }
    XCloseDisplay(display);
    return result;
}
