#pragma once
// PNG through libpng directly, with bounds on every allocation a file can ask for.

#include "picture_value/picture_limits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <string>

// Decodes the PNG file bytes (path only names the file in errors) into 32-bit pixels,
// premultiplied when the picture has alpha or transparency. A valid showSize lets a larger
// picture be averaged down while it is read, over square blocks of pixels, to the smallest such
// size that still covers showSize. The decode ends when `watch` says so. Throws PictureError.
QImage DecodePng(const QByteArray& bytes, const std::string& path, QSize showSize = QSize(),
                 const DecodeWatch& watch = DecodeWatch());

// The same from the file at `path` of `size` bytes, read as it is decoded: a large file is never
// in memory whole. Throws PictureError.
QImage DecodePngFile(const std::string& path, int64_t size, QSize showSize = QSize(),
                     const DecodeWatch& watch = DecodeWatch());

// The checks DecodePng makes before it decodes anything: every chunk inside the file, a size
// within the limits, image data long enough for it. Throws PictureError.
void CheckPng(const QByteArray& bytes, const std::string& path);
