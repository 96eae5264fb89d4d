/*
 * Decides whether a visual takes QImage RGB32 memory unchanged, and otherwise builds an XImage in
 * the visual's own layout pixel by pixel. Channel places an 8-bit value into a TrueColor mask;
 * other visuals get only black or white.
 */
#include "platform/x11/x11_pixels.h"

#include <bit>
#include <cstdlib>

#include <X11/Xutil.h>

namespace {

// One channel of a TrueColor pixel: the 8-bit value scaled into the visual's mask.
unsigned long Channel(int value, unsigned long mask)
{
    if (mask == 0)
        return 0;
    // For a 5-bit red mask 0xf800: shift 11 and bits 5, so 200 becomes 200 >> 3 = 25, then 25 <<
    // 11 = 0xc800. Wider masks shift left instead, leaving their low bits zero.
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                           : static_cast<unsigned long>(value) >> (8 - bits);
    return (scaled << shift) & mask;
}

}  // namespace

bool VisualTakesRgb32(Display* display, const Visual* visual, int depth)
{
    if (visual->c_class != TrueColor && visual->c_class != DirectColor)
        return false;
    if (depth != 24 && depth != 32)
        return false;
    if (visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
        return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bitsPerPixel = 0;
    // The last format listed for the depth wins; with none, bitsPerPixel stays 0 and the visual is
    // refused.
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth)
            bitsPerPixel = formats[i].bits_per_pixel;
    if (formats)
        XFree(formats);
    // QImage's RGB32 is a native 32-bit word per pixel.
    const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return bitsPerPixel == 32 && ImageByteOrder(display) == nativeOrder;
}

XImage* ConvertedXImage(Display* display, Visual* visual, int depth, const QImage& image,
                        const QRect& part)
{
    // With no memory and a bytes_per_line of 0, Xlib computes the row length for the depth with
    // 32-bit padding, and the memory allocated next is sized from it.
    XImage* ximage = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                  nullptr, static_cast<unsigned>(part.width()),
                                  static_cast<unsigned>(part.height()), 32, 0);
    if (!ximage)
        return nullptr;
    // Allocated with malloc so that the caller's XDestroyImage frees it along with the image.
    ximage->data = static_cast<char*>(std::malloc(static_cast<size_t>(ximage->bytes_per_line) *
                                                  static_cast<size_t>(part.height())));
    if (!ximage->data) {
        XDestroyImage(ximage);
        return nullptr;
    }
    const bool trueColour = visual->c_class == TrueColor || visual->c_class == DirectColor;
    const unsigned long black = BlackPixel(display, DefaultScreen(display));
    const unsigned long white = WhitePixel(display, DefaultScreen(display));
    for (int row = 0; row < part.height(); ++row) {
        const QRgb* line =
            reinterpret_cast<const QRgb*>(image.constScanLine(part.top() + row)) + part.left();
        for (int column = 0; column < part.width(); ++column) {
            const QRgb rgb = line[column];
            const unsigned long pixel = trueColour ? Channel(qRed(rgb), visual->red_mask) |
                                                         Channel(qGreen(rgb), visual->green_mask) |
                                                         Channel(qBlue(rgb), visual->blue_mask)
                                                   : (qGray(rgb) >= 128 ? white : black);
            XPutPixel(ximage, column, row, pixel);
        }
    }
    return ximage;
}
