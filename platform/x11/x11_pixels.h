#pragma once
// Qt's 32-bit RGB pixels in whatever layout an X11 window's visual wants.

#include <QImage>
#include <QRect>

#include <X11/Xlib.h>

// True when the visual takes QImage::Format_RGB32 memory as it is: 32 bits a pixel, red, green and
// blue in the low three bytes, in the server's byte order. Most X servers' 24- and 32-bit visuals
// do.
bool VisualTakesRgb32(Display* display, const Visual* visual, int depth);

// A new image in the visual's pixel layout holding the `part` of `image` (RGB32), for
// XPutImage; null when memory runs out. The caller frees it with XDestroyImage.
XImage* ConvertedXImage(Display* display, Visual* visual, int depth, const QImage& image,
                        const QRect& part);
