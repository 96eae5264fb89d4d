#include "platform/render_platform.h"

#include <QByteArray>

#include <cstdlib>
#include <string>

#include <windows.h>

// Windows' own platform draws into images without showing anything and opens a window only when
// asked to show one; it is also the one whose font database is the system's. Qt's offscreen
// platform on Windows knows no fonts but those in a folder it is given, and draws every text as
// empty boxes without them.
void UseWindowlessRendering() {}

void UseOffscreenRendering()
{
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    // Its font folder: the system's (%WINDIR%\Fonts), unless one is given already.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        return;
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    const std::wstring fonts = std::wstring(windows, length) + L"\\Fonts";
    _wputenv_s(L"QT_QPA_FONTDIR", fonts.c_str());
}
