/*
 * Shared guards for picture decoders: a watch that ends a decode on request or once this thread
 * has used its processor time, file checks and a bounded read, and checks on pixel sizes. Every
 * failure becomes a PictureError built by ThrowLoadError, so each message holds the file's path.
 * DecodeWatch fixes its deadline when it is constructed, so it should be made just before the
 * decode it watches.
 */
#include "picture_value/picture_limits.h"

#include "platform/file_system.h"

#include <filesystem>

#include <time.h>

namespace {

// The processor time this thread has used: a busy machine does not make a picture run out of
// time, only the work the picture causes.
std::chrono::nanoseconds ThreadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

// The deadline counts from construction, so processor time this thread spends after this point
// counts against the decode even before decoding starts.
DecodeWatch::DecodeWatch(std::stop_token stop, std::chrono::nanoseconds allowed)
    : stop_(std::move(stop)), deadline_(ThreadTime() + allowed)
{}

bool DecodeWatch::over() const
{
    return stop_.stop_requested() || ThreadTime() > deadline_;
}

std::string DecodeWatch::reason() const
{
    // A stop is checked first, so a decode that was stopped and is also out of time reports that
    // it was stopped.
    return stop_.stop_requested() ? "decoding was stopped" : "the picture takes too long to decode";
}

void DecodeWatch::check(const std::string& path) const
{
    if (over())
        ThrowLoadError(path, reason());
}

void ThrowLoadError(const std::string& path, const std::string& reason)
{
    throw PictureError("Cannot load picture \"" + path + "\": " + reason);
}

std::string MessageNamingFile(const PictureError& error, const std::string& path)
{
    const std::string message = error.what();
    // Example: path "a.png" and message "bad header" give "a.png: bad header"; a message from
    // ThrowLoadError already holds the path and comes back unchanged.
    return message.find(path) == std::string::npos ? path + ": " + message : message;
}

int64_t CheckedPictureFileSize(const std::string& path)
{
    std::error_code error;
    // With the error_code overloads these checks do not throw; when the path is not a regular
    // file, exists() chooses between the two messages.
    if (!std::filesystem::is_regular_file(path, error))
        ThrowLoadError(path, std::filesystem::exists(path, error) ? "not a file" : "no such file");
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        ThrowLoadError(path, "cannot read the file (" + error.message() + ")");
    if (size == 0)
        ThrowLoadError(path, "the file is empty");
    if (size > static_cast<uintmax_t>(kMaxPictureFileBytes))
        ThrowLoadError(path, "the file is too large for a picture");
    return int64_t(size);
}

QByteArray ReadPictureFile(const std::string& path)
{
    // The same bounded reader as the settings': a regular file only, within the picture limit,
    // never blocking on a named pipe that takes its place.
    QByteArray bytes;
    const ReadSink sink{[&](std::size_t size) { bytes.reserve(static_cast<qsizetype>(size)); },
                        [&](const char* data, std::size_t size) {
                            bytes.append(data, static_cast<qsizetype>(size));
                        }};
    try {
        if (!ReadWholeFileInto(path, static_cast<std::size_t>(kMaxPictureFileBytes),
                               FileOwner::Anyone, sink))
            ThrowLoadError(path, "no such file");
    } catch (const FileRefusedError& refused) {
        // ThrowLoadError never returns, so no case falls through into the next.
        switch (refused.refusal()) {
        case Refusal::TooLarge:
            ThrowLoadError(path, "the file is too large for a picture");
        case Refusal::NotRegular:
            ThrowLoadError(path, "not a file");
        default:
            ThrowLoadError(path, "cannot read the file");
        }
    }
    // A read that succeeded but produced no bytes is still refused.
    if (bytes.isEmpty())
        ThrowLoadError(path, "the file is empty");
    return bytes;
}

void FitWithin(Picture& picture, int maxSide)
{
    const QSize size = picture.image.size();
    // This only shrinks: a picture already within maxSide, or a maxSide of 0 or below, keeps its
    // pixels.
    if (maxSide > 0 && (size.width() > maxSide || size.height() > maxSide))
        picture.image =
            picture.image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool FitsPictureLimits(int64_t width, int64_t height)
{
    // Dividing rather than multiplying cannot overflow; example: for height 3663, 120,000,000 /
    // 3663 is 32760, so a width of 32767 (120,025,521 pixels) fails.
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width <= kMaxPicturePixels / height;
}

void CheckPictureSize(const std::string& path, int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        ThrowLoadError(path, "the picture has no size");
    if (!FitsPictureLimits(width, height))
        ThrowLoadError(path, "the picture claims " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels, more than can be shown");
}

QImage NormalisePixels(QImage image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

uint32_t ReadLittleEndian(const QByteArray& bytes, qsizetype at, int size)
{
    uint32_t value = 0;
    // Bytes are taken from the highest offset down, so 0x34 0x12 with size 2 gives 0x1234.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uchar>(bytes[at + i]);
    return value;
}
