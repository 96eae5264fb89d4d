// Drawing into another program's window on Windows: a child window of this process covers the
// host window's client area, shows the canvas, follows the host's size and ends with it. The host
// here is a plain window of the test's own; what the child shows is read back through
// WM_PRINTCLIENT, which paints it as WM_PAINT does.
#include "platform/host_window.h"

#include "platform/foreign_window.h"

#include <QColor>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

#include <windows.h>

namespace {

// A visible top-level window standing for the host's (the screen-saver settings' preview pane).
class HostPane {
public:
    explicit HostPane(QSize client)
    {
        RECT frame{0, 0, client.width(), client.height()};
        AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        window_ = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~HostPane()
    {
        if (IsWindow(window_))
            DestroyWindow(window_);
    }
    HWND handle() const { return window_; }
    std::uintptr_t id() const { return reinterpret_cast<std::uintptr_t>(window_); }
    void resizeClient(QSize client) const
    {
        RECT frame{0, 0, client.width(), client.height()};
        AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }
    // The window this process made inside the host's.
    HWND view() const { return GetWindow(window_, GW_CHILD); }

private:
    HWND window_ = nullptr;
};

QSize ClientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return QSize(client.right, client.bottom);
}

// A bitmap of the client size drawn into by `draw`.
template <typename Draw>
QImage Captured(HWND window, Draw draw)
{
    const QSize size = ClientSize(window);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.width();
    info.bmiHeader.biHeight = -size.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, size.width(), size.height(), WHITENESS);  // nothing painted shows white
    draw(dc, size);
    GdiFlush();
    QImage image = QImage(static_cast<const uchar*>(bits), size.width(), size.height(),
                          size.width() * 4, QImage::Format_RGB32)
                       .copy();
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return image;
}

// What the window paints, read back through WM_PRINTCLIENT.
QImage Printed(HWND window)
{
    return Captured(window, [window](HDC dc, QSize) {
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
}

// What the window shows on the screen now.
QImage OnScreen(HWND window)
{
    return Captured(window, [window](HDC dc, QSize size) {
        HDC screen = GetDC(window);
        BitBlt(dc, 0, 0, size.width(), size.height(), screen, 0, 0, SRCCOPY);
        ReleaseDC(window, screen);
    });
}

// Rows and columns that all differ: a picture put at the wrong row or column shows.
QImage Gradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256 + y / 256) * 64 + 7));
    return image;
}

std::unique_ptr<HostWindow> OpenOn(const HostPane& pane)
{
    auto opened = HostWindow::Open(pane.id());
    if (auto* failure = std::get_if<HostWindowFailure>(&opened)) {
        ADD_FAILURE() << failure->message;
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<HostWindow>>(opened));
}

TEST(HostWindowWin32, AChildWindowCoversTheHostsClientAreaAndShowsTheCanvas)
{
    const HostPane pane(QSize(300, 200));
    std::unique_ptr<HostWindow> window = OpenOn(pane);
    ASSERT_TRUE(window);
    const HWND view = pane.view();
    ASSERT_TRUE(view);
    EXPECT_TRUE(GetWindowLongPtrW(view, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(GetWindowThreadProcessId(view, nullptr), GetCurrentThreadId());
    EXPECT_EQ(ClientSize(view), ClientSize(pane.handle()));
    EXPECT_EQ(window->size(), QSize(300, 200));
    EXPECT_EQ(window->canvas().size(), QSize(300, 200));
    EXPECT_EQ(window->visibility(), HostWindow::Visibility::Viewable);

    window->canvas() = Gradient(window->size());
    const QImage first = window->canvas().copy();
    EXPECT_TRUE(window->put(QRect(QPoint(0, 0), window->size())));
    EXPECT_EQ(OnScreen(view), first);
    EXPECT_EQ(Printed(view), first);

    // Only what is put changes on the screen, each pixel from its own place of the canvas.
    window->canvas() = Gradient(window->size()).mirrored(true, true);
    const QRegion put = QRegion(50, 60, 20, 10) + QRegion(200, 150, 90, 40);
    EXPECT_TRUE(window->put(put));
    const QImage partly = OnScreen(view);
    for (const QPoint& p : {QPoint(50, 60), QPoint(69, 69), QPoint(200, 150), QPoint(289, 189)})
        EXPECT_EQ(partly.pixel(p), window->canvas().pixel(p)) << p.x() << "," << p.y();
    for (const QPoint& p : {QPoint(49, 60), QPoint(50, 70), QPoint(199, 150), QPoint(10, 190)})
        EXPECT_EQ(partly.pixel(p), first.pixel(p)) << p.x() << "," << p.y();

    // A canvas smaller than the view (the preview's four lines): black beyond it.
    window->resizeCanvas(QSize(120, 50));
    window->canvas() = Gradient(QSize(120, 50));
    const QImage printed = Printed(view);
    EXPECT_EQ(printed.copy(0, 0, 120, 50), window->canvas());
    EXPECT_EQ(printed.pixel(120, 10), qRgb(0, 0, 0));
    EXPECT_EQ(printed.pixel(10, 50), qRgb(0, 0, 0));
    EXPECT_EQ(printed.pixel(299, 199), qRgb(0, 0, 0));
}

TEST(HostWindowWin32, FollowsTheHostsSizeAndEndsWithIt)
{
    HostPane pane(QSize(300, 200));
    std::unique_ptr<HostWindow> window = OpenOn(pane);
    ASSERT_TRUE(window);
    const HWND view = pane.view();
    EXPECT_FALSE(window->takeEvents().resized);

    pane.resizeClient(QSize(260, 150));
    HostWindow::Events events = window->takeEvents();
    EXPECT_FALSE(events.gone);
    ASSERT_TRUE(events.resized);
    EXPECT_EQ(*events.resized, QSize(260, 150));
    EXPECT_EQ(window->size(), QSize(260, 150));
    EXPECT_EQ(ClientSize(view), QSize(260, 150));

    ShowWindow(pane.handle(), SW_HIDE);
    EXPECT_EQ(window->visibility(), HostWindow::Visibility::Hidden);

    DestroyWindow(pane.handle());
    EXPECT_FALSE(IsWindow(view));
    EXPECT_TRUE(window->takeEvents().gone);
    EXPECT_EQ(window->visibility(), HostWindow::Visibility::Gone);
    EXPECT_FALSE(window->put(QRect(0, 0, 10, 10)));
}

TEST(HostWindowWin32, AHandleThatNamesNoWindowIsRefused)
{
    HWND destroyed = nullptr;
    {
        const HostPane pane(QSize(50, 50));
        destroyed = pane.handle();
    }
    for (const std::uintptr_t handle :
         {std::uintptr_t{0}, reinterpret_cast<std::uintptr_t>(destroyed)}) {
        auto opened = HostWindow::Open(handle);
        ASSERT_TRUE(std::holds_alternative<HostWindowFailure>(opened)) << handle;
        EXPECT_EQ(std::get<HostWindowFailure>(opened).reason, HostWindowFailure::Reason::NoWindow);
        EXPECT_EQ(DrawIntoForeignWindow(handle, {}, 100, "preview"),
                  MissingWindowMessage(handle, "preview"));
    }
}

// The preview's route: the drawing stays shown, served by this process, until the host's window
// is destroyed; only then does the drawing return. A thread timer looks at the view meanwhile and
// then destroys the host's window.
HWND g_pane = nullptr;
QImage g_seen;

void CALLBACK LookThenCloseHost(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    g_seen = Printed(GetWindow(g_pane, GW_CHILD));
    DestroyWindow(g_pane);
}

TEST(HostWindowWin32, ADrawingStaysShownUntilTheHostsWindowIsDestroyed)
{
    const HostPane pane(QSize(200, 120));
    g_pane = pane.handle();
    g_seen = QImage();
    QImage line(QSize(60, 14), QImage::Format_RGB32);
    line.fill(QColor(255, 255, 255));
    SetTimer(nullptr, 0, 300, LookThenCloseHost);

    EXPECT_EQ(DrawIntoForeignWindow(pane.id(), {{line, QPoint(12, 15)}, {line, QPoint(25, 40)}},
                                    2000, "preview"),
              "");
    EXPECT_FALSE(IsWindow(pane.handle()));
    ASSERT_EQ(g_seen.size(), QSize(200, 120));
    EXPECT_EQ(g_seen.pixel(12, 15), qRgb(255, 255, 255));
    EXPECT_EQ(g_seen.pixel(71, 28), qRgb(255, 255, 255));
    EXPECT_EQ(g_seen.pixel(84, 53), qRgb(255, 255, 255));
    EXPECT_EQ(g_seen.pixel(11, 15), qRgb(0, 0, 0));
    EXPECT_EQ(g_seen.pixel(72, 15), qRgb(0, 0, 0));
    EXPECT_EQ(g_seen.pixel(150, 100), qRgb(0, 0, 0));
}

}  // namespace
