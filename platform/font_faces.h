#pragma once
// Whether the system draws a Windows font face with that face itself: Windows has its Chinese
// faces (宋体, 黑体 …) installed; elsewhere they are drawn with installed families in their place.

#include <QString>

// True when the face of this name is installed and text in it is drawn with it as it is.
bool SystemDrawsFaceItself(const QString& faceName);
