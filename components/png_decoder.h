#pragma once
// PNG through libpng directly, with bounds on every allocation a file can ask for.

#include <QByteArray>
#include <QImage>

#include <string>

// Decodes the PNG file bytes (path only names the file in errors) into 32-bit pixels,
// premultiplied when the picture has alpha or transparency. Throws PictureError.
QImage DecodePng(const QByteArray& bytes, const std::string& path);
