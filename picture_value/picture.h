#pragma once
// A picture as every part of the program holds it: its pixels, the kind of file it came from and,
// for JPEG, the file's own bytes. Loading one from a file of any kind: pictures/picture_loader.h.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <stdexcept>
#include <string>

// What kind of file a picture came from; decides how it can be stored as a texture.
enum class PictureKind { None, Bitmap, Gif, Jpeg, Png, Icon, Metafile };

// A picture that could not be loaded or converted; what() says what failed and names the file.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A loaded picture: its pixels, what kind of file it came from, and (for JPEG) the file's bytes.
struct Picture {
    PictureKind kind = PictureKind::None;
    QImage image;  // decoded pixels; metafiles rendered at their natural size or, given a size
                   // to show them at, the smallest that covers it (see RenderMetafile)
    QByteArray
        sourceBytes;  // the file's bytes as loaded (JPEG is written back from these unchanged);
                      // kept only for JPEG, empty for the other kinds
    std::string sourcePath;
    bool isEmpty() const { return kind == PictureKind::None || image.isNull(); }
};

// The error's message, with the file's path put in front where the message does not name it
// already: every report of a skipped picture says which file it was.
std::string MessageNamingFile(const PictureError& error, const std::string& path);

// The longest side a texture is kept at: a label is never drawn larger than this.
inline constexpr int kMaxTextureSide = 8192;
