#pragma once
// Picture fixtures made in the test: an image encoded in a given format, as file bytes.

#include <QImage>

#include <cstdint>
#include <string>

// The bytes of `image` saved in `format` ("png", "BMP", "jpg", ...), as Qt's writer makes them.
std::string EncodedImage(const QImage& image, const char* format);

// The CRC-32 that PNG chunks end with, of `bytes`.
uint32_t Crc32(const std::string& bytes);

// A PNG of width × height pixels whose samples are all zero, of the given colour type and bit
// depth (as in the file's header), interlaced or not. Its image data is about a thousandth of
// its pixels and is made without compressing them, so even a 120-megapixel file is made at once.
std::string BlankPng(uint32_t width, uint32_t height, int colourType, int bitDepth,
                     bool interlaced);

// An icon of `entries` directory entries that all point at the one image `png`.
std::string IconOfOneImage(const std::string& png, int entries);
