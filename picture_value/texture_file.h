#pragma once
// Texture files: the picture of a label's texture is kept beside the settings file as a JPEG
// (PictureToJpeg writes it), so reading one back takes the JPEG decoder only.

#include "picture_value/picture.h"

#include <QSize>

#include <string>

// The size a texture is decoded to cover: largestBox, the largest box a label takes where it is
// shown, within kMaxTextureSide a side; kMaxTextureSide square when no box is given.
QSize TextureDecodeBox(QSize largestBox);

// Reads a texture file, a JPEG whatever its name, as LoadTexturePicture (pictures/) reads a JPEG:
// decoded or reduced to the smallest size that still covers largestBox, fitted within
// kMaxTextureSide a side, and keeping the file's bytes. Throws PictureError naming the file.
Picture LoadTextureFile(const std::string& path, QSize largestBox = QSize());
