#pragma once
// JPEG through libjpeg: decoding of JPEG pictures, and the encoding of texture files, which are
// stored as baseline colour JPEGs.

#include "picture_value/picture.h"
#include "picture_value/picture_limits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <string>

// Encodes with libjpeg as a baseline (not progressive) JPEG with three colour components; quality
// is 1..100 and scales the standard quantisation tables. Transparent parts are laid over white,
// as JPEG has no alpha. Throws PictureError on failure (an empty image, for one).
QByteArray EncodeJpeg(const QImage& image, int quality = 90);

// The bytes of the picture's texture file: a JPEG's own bytes, or any other kind (bitmap, GIF,
// PNG, icon, metafile) encoded from its pixels at quality 90, transparent parts over white.
// Throws PictureError for an empty picture.
QByteArray PictureToJpeg(const Picture& picture);

// Decodes the JPEG file bytes (path only names the file in errors) into 32-bit pixels. A valid
// showSize lets libjpeg reduce the picture while decoding (DCT scaling by n/8) to the smallest
// size that still covers showSize in both directions. Truncated data, a header claiming more
// pixels than we decode, or anything libjpeg rejects throws PictureError. A maxSide above 0 fits a
// larger picture within maxSide × maxSide, keeping its shape (reduced while decoding, then
// smoothly). A progressive file is refused when its scans add up to more work, or its
// coefficients to more memory, than a real photo needs; the decode ends when `watch` says so.
QImage DecodeJpeg(const QByteArray& bytes, const std::string& path, QSize showSize = QSize(),
                  int maxSide = 0, const DecodeWatch& watch = DecodeWatch());

// A JPEG file's bytes as a picture: decoded as DecodeJpeg does, checked once more with `watch`,
// fitted within maxSide a side when maxSide is above 0, and keeping the bytes, so that its
// texture file is these bytes unchanged. Throws PictureError.
Picture DecodeJpegPicture(const QByteArray& bytes, const std::string& path,
                          QSize showSize = QSize(), int maxSide = 0,
                          const DecodeWatch& watch = DecodeWatch());
