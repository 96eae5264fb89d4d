/*
 * Reads a texture file as a JPEG, reduced to cover the box its label is shown in, and never beyond
 * kMaxTextureSide a side.
 */
#include "picture_value/texture_file.h"

#include "picture_value/jpeg_codec.h"
#include "picture_value/picture_limits.h"

QSize TextureDecodeBox(QSize largestBox)
{
    return largestBox.isValid() && !largestBox.isEmpty()
               ? largestBox.boundedTo(QSize(kMaxTextureSide, kMaxTextureSide))
               : QSize(kMaxTextureSide, kMaxTextureSide);
}

Picture LoadTextureFile(const std::string& path, QSize largestBox)
{
    const QByteArray bytes = ReadPictureFile(path);
    return DecodeJpegPicture(bytes, path, TextureDecodeBox(largestBox), kMaxTextureSide);
}
