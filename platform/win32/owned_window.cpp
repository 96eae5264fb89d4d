#include "platform/owned_window.h"

#include <QWindow>

#include <windows.h>

bool MakeOwnedBy(QWindow& window, std::uintptr_t owner)
{
    const auto ownerWindow = reinterpret_cast<HWND>(owner);
    if (owner == 0 || !IsWindow(ownerWindow))
        return false;
    // For a top-level window this sets the owner, not a parent: the window stays top-level, in
    // front of its owner, without a taskbar button of its own. Qt names no owner of another
    // program itself, and sets the owner again whenever it shows the window.
    SetWindowLongPtrW(reinterpret_cast<HWND>(window.winId()), GWLP_HWNDPARENT,
                      reinterpret_cast<LONG_PTR>(ownerWindow));
    return GetWindow(reinterpret_cast<HWND>(window.winId()), GW_OWNER) == ownerWindow;
}
