// The real Windows saver's preview in a window of this test, as the screen-saver settings of
// Windows start it: a child window of the given window, filling its client area, that lives until
// that window is destroyed and takes the saver's process with it.
// (Under Wine a child window's pixels do not reach its parent's surface, nor can another process
// read them, so the picture in it is left to the saver's own preview tests.)

#include "saver_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// An ordinary framed window of this thread, shown: its client area is smaller than the window
// and does not start at its top left corner, as the preview area of a settings page.
class HostWindow {
public:
    HostWindow()
    {
        WNDCLASSW kind{};
        kind.lpfnWndProc = DefWindowProcW;
        kind.hInstance = GetModuleHandleW(nullptr);
        kind.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        kind.lpszClassName = L"TarnikPreviewHost";
        RegisterClassW(&kind);
        window_ = CreateWindowExW(0, kind.lpszClassName, L"preview host",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150, 360, 280, nullptr,
                                  nullptr, kind.hInstance, nullptr);
        UpdateWindow(window_);
    }
    ~HostWindow() { destroy(); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND handle() const { return window_; }
    void destroy()
    {
        if (window_)
            DestroyWindow(window_);
        window_ = nullptr;
    }

private:
    HWND window_ = nullptr;
};

TEST(Preview, IsAChildWindowFillingTheHostsClientAreaAndEndsWithIt)
{
    SaverFolder folder;
    // Both ways Windows passes the window: as the next argument and after a colon.
    for (const bool separate : {true, false}) {
        SCOPED_TRACE(separate ? "/p HWND" : "/p:HWND");
        HostWindow host;
        ASSERT_TRUE(host.handle());
        const std::wstring handle =
            std::to_wstring(reinterpret_cast<std::uintptr_t>(host.handle()));
        SaverProcess preview(folder.program(), separate
                                                   ? std::vector<std::wstring>{L"/p", handle}
                                                   : std::vector<std::wstring>{L"/p:" + handle});

        std::vector<HWND> children;
        ASSERT_TRUE(WaitUntil(
            [&] {
                children = VisibleWindowsOf(preview.id(), host.handle());
                return !children.empty() || !preview.running();
            },
            30000));
        ASSERT_EQ(children.size(), 1u) << "the preview's child windows in the host window";
        const HWND child = children.front();
        EXPECT_EQ(GetAncestor(child, GA_PARENT), host.handle());
        EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD);
        RECT client;
        GetClientRect(host.handle(), &client);
        RECT place;
        GetWindowRect(child, &place);
        MapWindowPoints(HWND_DESKTOP, host.handle(), reinterpret_cast<POINT*>(&place), 2);
        EXPECT_TRUE(EqualRect(&place, &client)) << "the preview is at " << Describe(place)
                                                << " in a client area of " << Describe(client);
        // No window of its own besides the child.
        EXPECT_TRUE(preview.visibleWindows().empty());

        // It stays while the host window does, and goes with it.
        EXPECT_FALSE(preview.waitForExit(1000)) << "the preview ended by itself";
        host.destroy();
        ASSERT_TRUE(preview.waitForExit(10000)) << "the preview outlived its host window";
        EXPECT_EQ(preview.exitCode(), 0);
    }
}

}  // namespace
