#include "platform/host_window.h"

#include <QPointer>
#include <QTimer>

#include <string>

#include <windows.h>

// Windows lets no process paint into another's window for good: whatever it draws there the host
// paints over at its next repaint. So the canvas is shown by a window of this process made a child
// of the host's window: it covers the host's client area, paints itself from the canvas whenever
// Windows asks, and is destroyed by Windows together with the host's window. The root window
// stands for the whole desktop: there the canvas is shown by a window over every monitor.

namespace {

constexpr wchar_t kViewClass[] = L"TarnikSaverHostedView";
// How often the host's window is looked at for a new size and for its end. A child window hears
// of neither by itself (the host's window gets the messages); its own end comes as WM_DESTROY.
constexpr int kWatchMilliseconds = 200;

std::string WindowName(std::optional<std::uintptr_t> window)
{
    return window ? "window " + std::to_string(*window) : std::string("the desktop");
}

QSize ClientSize(HWND window)
{
    RECT client{};
    if (!GetClientRect(window, &client))
        return QSize();
    return QSize(client.right - client.left, client.bottom - client.top);
}

QRect VirtualScreen()
{
    return QRect(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                 GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

// Copies the area of the canvas to the same place of the device context: the canvas's rows
// from the area's top to its bottom, handed over as one top-down device-independent bitmap
// (RGB32 is Windows' 32-bit BGRX layout).
void Blit(HDC dc, const QImage& canvas, const QRect& area)
{
    const QRect r = area.intersected(canvas.rect());
    if (r.isEmpty())
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(canvas.bytesPerLine() / 4);
    info.bmiHeader.biHeight = -r.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, r.x(), r.y(), static_cast<DWORD>(r.width()),
                      static_cast<DWORD>(r.height()), r.x(), 0, 0, static_cast<UINT>(r.height()),
                      canvas.constScanLine(r.y()), &info, DIB_RGB_COLORS);
}

// Paints an area of the view: the canvas where it reaches, black beyond it.
void PaintView(HDC dc, const QImage& canvas, const QRect& area)
{
    Blit(dc, canvas, area);
    const QRegion beyond = QRegion(area).subtracted(canvas.rect());
    for (const QRect& r : beyond) {
        const RECT rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
}

// What the view's window procedure works with.
struct ViewState {
    const QImage* canvas = nullptr;
    bool destroyed = false;  // the view had WM_DESTROY
    // Told in the event loop of the context's thread when the view is destroyed.
    QPointer<QObject> context;
    std::function<void()> arrived;
};

}  // namespace

// The window of this process that shows the canvas, and the host's window it lives in.
struct HostWindow::Connection {
    HWND host = nullptr;  // null for the desktop
    HWND view = nullptr;
    ViewState state;

    ~Connection()
    {
        if (view && !state.destroyed) {
            SetWindowLongPtrW(view, GWLP_USERDATA, 0);
            DestroyWindow(view);
        }
    }

    // The size the view should have now: the host's client area, or the whole desktop.
    QSize wantedSize() const { return host ? ClientSize(host) : VirtualScreen().size(); }
    bool gone() const { return state.destroyed || !IsWindow(view) || (host && !IsWindow(host)); }
};

namespace {

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<ViewState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // every pixel is painted by WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (state && state->canvas) {
            const RECT& r = paint.rcPaint;
            PaintView(dc, *state->canvas,
                      QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        // What the view shows, drawn into another device context (PrintWindow, a test's check).
        if (state && state->canvas)
            PaintView(reinterpret_cast<HDC>(wParam), *state->canvas,
                      QRect(QPoint(0, 0), ClientSize(window)));
        return 0;
    case WM_MOUSEACTIVATE:
        // A click on the preview leaves the host's window as it is.
        return MA_NOACTIVATE;
    case WM_DESTROY:
        if (state) {
            state->destroyed = true;
            // Told in the event loop, outside of whatever destroys the window.
            if (state->context && state->arrived)
                QTimer::singleShot(0, state->context.data(), state->arrived);
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool RegisterViewClass()
{
    static const bool registered = [] {
        WNDCLASSEXW viewClass{};
        viewClass.cbSize = sizeof viewClass;
        viewClass.lpfnWndProc = ViewProcedure;
        viewClass.hInstance = GetModuleHandleW(nullptr);
        viewClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        viewClass.lpszClassName = kViewClass;
        return RegisterClassExW(&viewClass) != 0;
    }();
    return registered;
}

}  // namespace

std::variant<std::unique_ptr<HostWindow>, HostWindowFailure> HostWindow::Open(
    std::optional<std::uintptr_t> window)
{
    using Reason = HostWindowFailure::Reason;
    auto connection = std::make_unique<Connection>();
    if (window) {
        connection->host = reinterpret_cast<HWND>(*window);
        if (*window == 0 || !IsWindow(connection->host))
            return HostWindowFailure{Reason::NoWindow, "Cannot draw into " + WindowName(window) +
                                                           ": it does not exist."};
    }
    if (!RegisterViewClass())
        return HostWindowFailure{Reason::NoDisplay,
                                 "Cannot make a window to draw into " + WindowName(window) + "."};

    // A child window made in another process's window is still this process's: its messages
    // come to this thread, and it is destroyed with the host's window or with this process.
    QRect place(QPoint(0, 0), connection->wantedSize());
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    // Nothing is sent to the host's window when the view comes and goes: a host that hangs
    // cannot stop this process.
    DWORD extendedStyle = WS_EX_NOPARENTNOTIFY;
    if (!connection->host) {
        place = VirtualScreen();
        style = WS_POPUP | WS_VISIBLE;
        extendedStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    }
    connection->view = CreateWindowExW(extendedStyle, kViewClass, L"", style, place.x(), place.y(),
                                       place.width(), place.height(), connection->host, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    if (!connection->view)
        return HostWindowFailure{Reason::NoWindow, "Cannot draw into " + WindowName(window) +
                                                       ": no window can be made inside it."};
    SetWindowLongPtrW(connection->view, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(&connection->state));

    std::unique_ptr<HostWindow> host(new HostWindow(std::move(connection)));
    host->size_ = place.size();
    host->resizeCanvas(host->size_);
    return host;
}

HostWindow::HostWindow(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}

HostWindow::~HostWindow()
{
    releaseCanvas();
}

void HostWindow::watchEvents(QObject* context, std::function<void()> arrived)
{
    x_->state.context = context;
    x_->state.arrived = arrived;
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [this, arrived] {
        if (x_->gone() || x_->wantedSize() != size_)
            arrived();
    });
    timer->start(kWatchMilliseconds);
}

QSize HostWindow::monitorSize() const
{
    HMONITOR monitor = MonitorFromWindow(x_->view, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoW(monitor, &info))
        return VirtualScreen().size();
    return QSize(info.rcMonitor.right - info.rcMonitor.left,
                 info.rcMonitor.bottom - info.rcMonitor.top);
}

HostWindow::Events HostWindow::takeEvents()
{
    Events events;
    if (x_->gone()) {
        events.gone = true;
        return events;
    }
    const QSize wanted = x_->wantedSize();
    if (wanted.isValid() && wanted != size_) {
        SetWindowPos(x_->view, nullptr, 0, 0, wanted.width(), wanted.height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        size_ = wanted;
        events.resized = wanted;
    }
    // The view paints what the display clears from the canvas itself.
    return events;
}

void HostWindow::releaseCanvas()
{
    x_->state.canvas = nullptr;
    canvas_ = QImage();
}

void HostWindow::resizeCanvas(QSize size)
{
    releaseCanvas();
    canvas_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    canvas_.fill(Qt::black);
    x_->state.canvas = &canvas_;
}

bool HostWindow::put(const QRegion& region)
{
    if (x_->gone())
        return false;
    if (HDC dc = GetDC(x_->view)) {
        for (const QRect& r : region.intersected(canvas_.rect()))
            Blit(dc, canvas_, r);
        ReleaseDC(x_->view, dc);
    }
    // The canvas may change again only once the drawing has left it.
    GdiFlush();
    return !x_->gone();
}

void HostWindow::keepUntilGone()
{
    // The view is this process's window: it lives, and is painted, only while this thread serves
    // its messages.
    while (!takeEvents().gone) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kWatchMilliseconds, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // For the loop that runs after this one.
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

HostWindow::Visibility HostWindow::visibility()
{
    if (x_->gone())
        return Visibility::Gone;
    return IsWindowVisible(x_->view) ? Visibility::Viewable : Visibility::Hidden;
}
