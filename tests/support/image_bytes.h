#pragma once
// Picture fixtures made in the test: an image encoded in a given format, as file bytes.

#include <QImage>

#include <cstdint>
#include <string>

// The bytes of `image` saved in `format` ("png", "BMP", "jpg", ...), as Qt's writer makes them.
std::string EncodedImage(const QImage& image, const char* format);

// The CRC-32 that PNG chunks end with, of `bytes`.
uint32_t Crc32(const std::string& bytes);
