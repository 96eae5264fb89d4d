#pragma once
// The limits every picture decoder keeps and the small helpers they share. A picture file comes
// from a folder the user fills, so every decoder checks the size a header claims before it
// allocates anything and fails with a PictureError that names the file.

#include "picture_value/picture.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>

// The largest picture we decode: 120 megapixels (about 460 MB as 32-bit pixels) covers the
// largest camera photos; a header that claims more is taken as hostile.
inline constexpr int64_t kMaxPicturePixels = 120'000'000;
// The longest side we decode: wider than any panorama a screen saver shows, and within the signed
// 16-bit coordinates of X11 and of Qt's painting. A strip of 1 x 100 million pixels fits the
// pixel count but costs seconds to scale to a screen.
inline constexpr int64_t kMaxPictureSide = 32767;
// The largest file we read into memory at all.
inline constexpr int64_t kMaxPictureFileBytes = int64_t{512} << 20;

// The processor time one picture may take to decode: every picture the saver can show decodes
// in well under a second at the sizes it is shown at; a file that needs longer is made to.
inline constexpr std::chrono::milliseconds kMaxDecodeTime{3000};

// Watches one decode: whether the caller still wants it (a saver that closes stops it) and
// whether it has used up its processor time. Decoders look at it between rows, scans, frames
// and icon images, so a decode ends soon after either.
class DecodeWatch {
public:
    explicit DecodeWatch(std::stop_token stop = {},
                         std::chrono::nanoseconds allowed = kMaxDecodeTime);
    // True once the decode should end; cheap enough to ask once a row.
    bool over() const;
    // Throws the PictureError for the reason over() is true, naming the file; returns otherwise.
    void check(const std::string& path) const;
    // The reason over() is true, as the end of a message: "decoding was stopped" or the like.
    std::string reason() const;
    // What the caller asked to stop by, for work that watches only that (a worker process).
    std::stop_token stopToken() const { return stop_; }

private:
    std::stop_token stop_;
    std::chrono::nanoseconds deadline_;  // of this thread's processor clock
};

// Throws the PictureError for a file that could not be loaded: the reason and the file's path.
[[noreturn]] void ThrowLoadError(const std::string& path, const std::string& reason);

// The checks every picture file passes before any of it is read; its size in bytes. Throws
// PictureError.
int64_t CheckedPictureFileSize(const std::string& path);

// The whole file, read by the bounded reader of platform/file_system.h: a regular file within
// the picture limit, not empty. Throws PictureError.
QByteArray ReadPictureFile(const std::string& path);

// Fits the picture within maxSide × maxSide, its shape kept; 0 leaves it as it is.
void FitWithin(Picture& picture, int maxSide);

// True when width × height is a real picture within kMaxPictureSide and kMaxPicturePixels.
bool FitsPictureLimits(int64_t width, int64_t height);

// Throws unless FitsPictureLimits(width, height).
void CheckPictureSize(const std::string& path, int64_t width, int64_t height);

// The unsigned little-endian number of size bytes (1 to 4) at offset at; the caller has checked
// that the bytes are there.
uint32_t ReadLittleEndian(const QByteArray& bytes, qsizetype at, int size);

// Pixels as every user of a picture expects them: 32-bit, premultiplied when there is alpha.
QImage NormalisePixels(QImage image);
