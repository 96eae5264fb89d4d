#pragma once
// png, gif, bmp and ico through Qt's image readers (JPEG is in jpeg_codec.h, the metafiles in
// metafile.h).

#include "picture_value/picture_limits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <string>

// Decodes with Qt's image reader for exactly that format (the file's content does not choose
// another decoder). An icon whose first image is a PNG is decoded by DecodePng, with showSize
// and watch. Throws PictureError naming the file.
QImage DecodeWithQt(const QByteArray& bytes, const char* format, const std::string& path,
                    QSize showSize = QSize(), const DecodeWatch& watch = DecodeWatch());
