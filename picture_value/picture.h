#pragma once
// Pictures as the saver uses them: the background, the logo and label textures all come through
// one loader that picks the decoder from the file's extension.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <span>
#include <stdexcept>
#include <stop_token>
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
                   // to show them at, the smallest that covers it (see MetafileDrawnSize)
    QByteArray
        sourceBytes;  // the file's bytes as loaded (JPEG is written back from these unchanged);
                      // kept only for JPEG, empty for the other kinds
    std::string sourcePath;
    bool isEmpty() const { return kind == PictureKind::None || image.isNull(); }
};

// The error's message, with the file's path put in front where the message does not name it
// already: every report of a skipped picture says which file it was.
std::string MessageNamingFile(const PictureError& error, const std::string& path);

// Loads by extension; showSize, when valid, lets a large JPEG, PNG or icon decode, and a metafile
// draw, at a reduced size that still covers showSize. The decode ends with a PictureError soon
// after `stop` is requested, or when it has taken kMaxDecodeTime of processor time. Throws
// PictureError.
Picture LoadPicture(const std::string& path, QSize showSize = QSize(), std::stop_token stop = {});

// The longest side a texture is kept at: a label is never drawn larger than this.
inline constexpr int kMaxTextureSide = 8192;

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
