#pragma once
// Windows metafiles (drawings, not pixels) rendered to pixels, at their natural size or smaller
// when they will be shown smaller. A metafile is a file from outside that asks a converter for
// any amount of drawing, so the records are walked first, a cut-off or inflated file is refused
// before anything draws it, and the drawing is done where it costs the caller neither memory nor
// time beyond the limits of a picture. How this system draws one is private to the pictures
// library (metafile_svg/ on Linux, metafile_gdi/ on Windows).

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <stop_token>
#include <string>

enum class MetafileKind : uint8_t { Enhanced = 'E', Windows = 'W' };

// Renders a metafile on a transparent background at its natural size (at 96 dots per inch, as
// on a Windows desktop), reduced, its shape kept, to the smallest size that still covers showSize
// when one is given, and in any case to at most 4096 pixels a side; a requested stop ends it at
// once. Throws PictureError naming the file.
QImage RenderMetafile(const QByteArray& bytes, MetafileKind kind, const std::string& path,
                      QSize showSize = QSize(), std::stop_token stop = {});
