/*
 * Draws into an X11 window this process does not own, through an Xlib connection of its own held
 * in Connection. Open checks the window, listens for its structure and exposure events and sets up
 * a first canvas. After that, takeEvents reports resizes, exposures and destruction, and the
 * caller resizes the canvas and puts regions of it. The canvas lives in shared memory when the
 * server accepts it, otherwise in a QImage wrapped by an XImage, otherwise in a QImage converted
 * rectangle by rectangle. Requests that may hit a vanished window are followed by the error trap's
 * sync.
 */
#include "platform/host_window.h"

#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_pixels.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstdio>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>

namespace {

std::string WindowName(std::optional<std::uintptr_t> window)
{
    if (!window)
        return "the root window";
    char text[32];
    // Names the target in failure messages in hexadecimal; 32 bytes hold the text with the longest
    // 64-bit value.
    std::snprintf(text, sizeof text, "window 0x%llx", static_cast<unsigned long long>(*window));
    return text;
}

}  // namespace

// The Xlib side: the display, the window and how its pixels get there.
struct HostWindow::Connection {
    Display* display = nullptr;
    // Created right after the display opens, so that errors of every later request, those in Open
    // included, are recorded by the trap instead of going to Xlib's handler.
    std::unique_ptr<X11ErrorTrap> trap;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    // Canvas memory the server reads directly: one of these is set when the visual takes RGB32.
    bool rgb32 = false;
    // Cleared for good once attaching a segment fails, so later resizes go straight to the other
    // paths.
    bool shmPossible = false;
    XShmSegmentInfo shm{};
    XImage* shmImage = nullptr;   // over shared memory
    XImage* wrapImage = nullptr;  // over the canvas's own memory

    // Also runs when Open fails partway, before any gc exists.
    ~Connection()
    {
        if (!display)
            return;
        if (gc)
            XFreeGC(display, gc);
        // The trap is dropped before the display closes, since its destructor still syncs with the
        // server.
        trap.reset();
        XCloseDisplay(display);
    }
};

std::variant<std::unique_ptr<HostWindow>, HostWindowFailure> HostWindow::Open(
    std::optional<std::uintptr_t> window)
{
    using Reason = HostWindowFailure::Reason;
    auto x = std::make_unique<Connection>();
    x->display = XOpenDisplay(nullptr);
    if (!x->display)
        return HostWindowFailure{Reason::NoDisplay, "Cannot open the X display to draw into " +
                                                        WindowName(window) + "."};
    x->trap = std::make_unique<X11ErrorTrap>(x->display);
    // The id is taken as given; whether it names a window shows only after the sync below.
    x->window = window ? static_cast<Window>(*window) : DefaultRootWindow(x->display);

    XWindowAttributes attributes{};
    const Status ok = XGetWindowAttributes(x->display, x->window, &attributes);
    // Whatever the host's window does from now on, this process hears of it.
    XSelectInput(x->display, x->window, StructureNotifyMask | ExposureMask);
    // One sync covers both requests above, so a bad id, which Xlib reports out of band, is caught
    // before the attributes are used.
    if (x->trap->syncAndTakeError() || !ok)
        return HostWindowFailure{Reason::NoWindow,
                                 "Cannot draw into " + WindowName(window) + ": it does not exist."};
    x->visual = attributes.visual;
    x->depth = attributes.depth;
    XGCValues values{};
    values.graphics_exposures = False;
    // Graphics exposures are off, so requests through this GC produce no GraphicsExpose or
    // NoExpose events.
    x->gc = XCreateGC(x->display, x->window, GCGraphicsExposures, &values);
    x->rgb32 = VisualTakesRgb32(x->display, x->visual, x->depth);
    // Shared memory needs both the RGB32 layout, since the canvas is the segment itself, and the
    // MIT-SHM extension on the server.
    x->shmPossible = x->rgb32 && XShmQueryExtension(x->display);

    std::unique_ptr<HostWindow> host(new HostWindow(std::move(x)));
    host->size_ = QSize(attributes.width, attributes.height);
    // The first canvas matches the window's current size; later sizes come from takeEvents.
    host->resizeCanvas(host->size_);
    return host;
}

HostWindow::HostWindow(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}

HostWindow::~HostWindow()
{
    // Released in the body, while the Connection and its display still exist: detaching the
    // segment and destroying the images need the open display.
    releaseCanvas();
}

void HostWindow::watchEvents(QObject* context, std::function<void()> arrived)
{
    // Readable whenever the server has sent something.
    auto* notifier =
        new QSocketNotifier(ConnectionNumber(x_->display), QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, std::move(arrived));
}

QSize HostWindow::monitorSize() const
{
    Display* display = x_->display;
    const Window root = DefaultRootWindow(display);
    // The whole screen's size, kept when RandR is missing or older than 1.5, or when no monitor is
    // listed.
    QSize found(DisplayWidth(display, DefaultScreen(display)),
                DisplayHeight(display, DefaultScreen(display)));
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Monitors came with RandR 1.5.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) ||
        !XRRQueryVersion(display, &major, &minor) || (major == 1 && minor < 5))
        return found;
    int centreX = 0;
    int centreY = 0;
    Window child = 0;
    // The centre of the window as last seen, in root coordinates.
    XTranslateCoordinates(display, x_->window, root, size_.width() / 2, size_.height() / 2,
                          &centreX, &centreY, &child);
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    const XRRMonitorInfo* chosen = nullptr;
    // The first monitor holding the centre wins at once; failing that, the primary one, else the
    // first listed. With monitors A, B (primary) and C and the centre in none, A is taken first, B
    // replaces it and C does not.
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        const bool holds =
            centreX >= m.x && centreX < m.x + m.width && centreY >= m.y && centreY < m.y + m.height;
        if (holds) {
            chosen = &m;
            break;
        }
        if (m.primary || !chosen)
            chosen = &m;
    }
    // A monitor listed with zero size leaves the screen's size.
    if (chosen && chosen->width > 0 && chosen->height > 0)
        found = QSize(chosen->width, chosen->height);
    if (monitors)
        XRRFreeMonitors(monitors);
    // Errors from these requests, such as from a window that vanished, are cleared here so that a
    // later put does not take them as its own.
    x_->trap->syncAndTakeError();
    return found;
}

HostWindow::Events HostWindow::takeEvents()
{
    Events events;
    Display* display = x_->display;
    // QueuedAfterReading also reads what has reached the socket, without blocking, so one call
    // drains everything the notifier signalled.
    while (XEventsQueued(display, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case Expose:
            // Exposures of other windows are ignored; the areas of one batch add up into one
            // region.
            if (event.xexpose.window == x_->window)
                events.exposed += QRect(event.xexpose.x, event.xexpose.y, event.xexpose.width,
                                        event.xexpose.height);
            break;
        case ConfigureNotify:
            if (event.xconfigure.window == x_->window) {
                const QSize size(event.xconfigure.width, event.xconfigure.height);
                // A ConfigureNotify for a move alone keeps the size and reports nothing; size_ is
                // updated here, so monitorSize and the next comparison use the new size.
                if (size != size_) {
                    size_ = size;
                    events.resized = size;
                }
            }
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == x_->window)
                events.gone = true;
            break;
        default:
            break;
        }
    }
    return events;
}

void HostWindow::releaseCanvas()
{
    Connection& x = *x_;
    if (x.shmImage) {
        XShmDetach(x.display, &x.shm);
        // The sync makes the server detach before this process unmaps the segment.
        XSync(x.display, False);
        x.shmImage->data = nullptr;  // shared memory, not Xlib's to free
        XDestroyImage(x.shmImage);
        x.shmImage = nullptr;
        shmdt(x.shm.shmaddr);
        x.shm = {};
    }
    if (x.wrapImage) {
        x.wrapImage->data = nullptr;  // the canvas's memory
        XDestroyImage(x.wrapImage);
        x.wrapImage = nullptr;
    }
    // Both images are gone by now: one pointed into the segment the canvas used, the other into
    // the canvas's own memory.
    canvas_ = QImage();
}

void HostWindow::resizeCanvas(QSize size)
{
    releaseCanvas();
    Connection& x = *x_;
    // A 0×0 window still gets a 1×1 canvas, so that the images below are never empty.
    size = size.expandedTo(QSize(1, 1));
    const unsigned width = static_cast<unsigned>(size.width());
    const unsigned height = static_cast<unsigned>(size.height());
    if (x.shmPossible) {
        // Created without memory only to learn bytes_per_line, which sizes the segment: 800 pixels
        // wide at 32 bits gives 3200 bytes a row, and 3200 × 600 bytes for a height of 600.
        x.shmImage = XShmCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap,
                                     nullptr, &x.shm, width, height);
        const size_t bytes =
            x.shmImage ? static_cast<size_t>(x.shmImage->bytes_per_line) * height : 0;
        x.shm.shmid = x.shmImage ? shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600) : -1;
        void* memory =
            x.shm.shmid >= 0 ? shmat(x.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
        bool attached = false;
        if (memory != reinterpret_cast<void*>(-1)) {
            x.shm.shmaddr = x.shmImage->data = static_cast<char*>(memory);
            x.shm.readOnly = False;
            XShmAttach(x.display, &x.shm);
            // A server on another machine, or in another IPC namespace, refuses the segment.
            attached = !x.trap->syncAndTakeError();
        }
        // Marked for removal at once: the kernel frees it when both sides have let go, however
        // this process ends.
        if (x.shm.shmid >= 0)
            shmctl(x.shm.shmid, IPC_RMID, nullptr);
        if (attached) {
            // The canvas is a QImage over the segment, so painting into it writes straight into
            // memory the server reads.
            canvas_ = QImage(reinterpret_cast<uchar*>(memory), size.width(), size.height(),
                             x.shmImage->bytes_per_line, QImage::Format_RGB32);
        } else {
            if (memory != reinterpret_cast<void*>(-1))
                shmdt(memory);
            if (x.shmImage) {
                x.shmImage->data = nullptr;
                XDestroyImage(x.shmImage);
            }
            x.shmImage = nullptr;
            x.shm = {};
            x.shmPossible = false;
        }
    }
    // Reached without a shared canvas: a QImage that owns its memory.
    if (canvas_.isNull())
        canvas_ = QImage(size, QImage::Format_RGB32);
    canvas_.fill(Qt::black);
    // Wrapped only when the visual reads RGB32 as it is; the wrap borrows canvas_'s bits, and
    // releaseCanvas destroys it before canvas_ is replaced.
    if (!x.shmImage && x.rgb32) {
        x.wrapImage = XCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, 0,
                                   reinterpret_cast<char*>(canvas_.bits()), width, height, 32,
                                   static_cast<int>(canvas_.bytesPerLine()));
    }
}

bool HostWindow::put(const QRegion& region)
{
    Connection& x = *x_;
    // Clipped so that no rectangle reaches past the canvas, as the images are exactly the canvas's
    // size.
    const QRegion clipped = region.intersected(canvas_.rect());
    for (const QRect& r : clipped) {
        if (x.shmImage) {
            XShmPutImage(x.display, x.window, x.gc, x.shmImage, r.x(), r.y(), r.x(), r.y(),
                         static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()),
                         False);
        } else if (x.wrapImage) {
            XPutImage(x.display, x.window, x.gc, x.wrapImage, r.x(), r.y(), r.x(), r.y(),
                      static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()));
        } else if (XImage* converted = ConvertedXImage(x.display, x.visual, x.depth, canvas_, r)) {
            XPutImage(x.display, x.window, x.gc, converted, 0, 0, r.x(), r.y(),
                      static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()));
            XDestroyImage(converted);
        }
    }
    // The canvas may change again only once the server has read it; and a window that vanished
    // shows here as an error.
    if (!x.trap->syncAndTakeError())
        return true;
    // An error while the window still exists leaves the put counted as done; only a window that is
    // gone gives false.
    return visibility() != Visibility::Gone;
}

void HostWindow::keepUntilGone()
{
    // The pixels are in the host's window, which keeps them without this process.
}

HostWindow::Visibility HostWindow::visibility()
{
    XWindowAttributes attributes{};
    const Status ok = XGetWindowAttributes(x_->display, x_->window, &attributes);
    if (x_->trap->syncAndTakeError() || !ok)
        return Visibility::Gone;
    // Hidden covers both an unmapped window and a mapped one that is not viewable because an
    // ancestor is unmapped.
    return attributes.map_state == IsViewable ? Visibility::Viewable : Visibility::Hidden;
}
