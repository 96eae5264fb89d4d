#pragma once
// Pictures loaded from files: the background, the logo and label textures all come through one
// loader that picks the decoder from the file's extension.

#include "picture_value/picture.h"

#include <QByteArray>
#include <QSize>

#include <span>
#include <stop_token>
#include <string>

// Loads by extension; showSize, when valid, lets a large JPEG, PNG or icon decode, and a metafile
// draw, at a reduced size that still covers showSize. The decode ends with a PictureError soon
// after `stop` is requested, or when it has taken kMaxDecodeTime of processor time. Throws
// PictureError.
Picture LoadPicture(const std::string& path, QSize showSize = QSize(), std::stop_token stop = {});

// Loads a texture: a texture only ever fills a label's box, so the picture is decoded or reduced
// to the smallest size that still covers largestBox (for the saver, its screen), and in any case
// fitted within kMaxTextureSide a side. A JPEG keeps the file's own bytes, so its texture file is
// written back unchanged. Throws PictureError.
Picture LoadTexturePicture(const std::string& path, QSize largestBox = QSize());

// The decoding behind LoadPicture, from the file's bytes, the kind named by its extension (lower
// case, no dot) and the path (for messages). maxSide above 0 fits the result within maxSide a
// side. Safe to call from any thread. Throws PictureError.
Picture DecodePicture(const QByteArray& bytes, const std::string& extension,
                      const std::string& path, QSize showSize = QSize(), int maxSide = 0,
                      std::stop_token stop = {});

// The extensions LoadPicture understands, lower case without dot: png gif jpg jpeg bmp ico emf wmf.
std::span<const char* const> PictureExtensions();

// True when the file name ends in one of PictureExtensions(); letter case ignored.
bool HasPictureExtension(const std::string& fileName);
