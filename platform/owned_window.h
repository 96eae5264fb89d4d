#pragma once
// A window of this program owned by a window of another: it stays in front of that window and
// goes with it when it is minimised, as a dialog does with the window that opened it.

#include <cstdint>

class QWindow;

// Makes the shown top-level `window` owned by the window `owner` of another program. Call it once
// the window is shown (showing may reset what owns it). False when `owner` names no window; the
// window then stays an ordinary top-level window.
bool MakeOwnedBy(QWindow& window, std::uintptr_t owner);
