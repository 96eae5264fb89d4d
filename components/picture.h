#pragma once
// Pictures as the saver uses them: the background, the logo and label textures all come through
// one loader that picks the decoder from the file's extension.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <span>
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

// Loads by extension; showSize, when valid, lets large JPEGs decode and metafiles draw at a
// reduced scale (never below showSize). Throws PictureError.
Picture LoadPicture(const std::string& path, QSize showSize = QSize());

// The longest side a texture is kept at: a texture is drawn inside a label, and a label is never
// drawn larger than this.
inline constexpr int kMaxTextureSide = 8192;

// Loads a texture: as LoadPicture, but a picture larger than kMaxTextureSide on a side is kept
// fitted within kMaxTextureSide × kMaxTextureSide (a JPEG reduced while decoding). A JPEG keeps
// the file's own bytes, so its texture file is written back unchanged. Throws PictureError.
Picture LoadTexturePicture(const std::string& path);

// The decoding behind LoadPicture, from the file's bytes, the kind named by its extension (lower
// case, no dot) and the path (for messages). maxSide as for LoadTexturePicture, 0 for none.
// Safe to call from any thread. Throws PictureError.
Picture DecodePicture(const QByteArray& bytes, const std::string& extension,
                      const std::string& path, QSize showSize = QSize(), int maxSide = 0);

// The extensions LoadPicture understands, lower case without dot: png gif jpg jpeg bmp ico emf wmf.
std::span<const char* const> PictureExtensions();

// True when the file name ends in one of PictureExtensions(); letter case ignored.
bool HasPictureExtension(const std::string& fileName);
