#include "components/jpeg_codec.h"
#include "components/metafile.h"
#include "components/picture.h"
#include "components/picture_limits.h"
#include "components/png_decoder.h"
#include "components/qt_image_decoder.h"
#include "platform/file_system.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace {

// Every extension the loader knows and the kind of picture it holds.
struct ExtensionKind {
    const char* extension;
    PictureKind kind;
};
constexpr std::array<ExtensionKind, 8> kExtensionKinds = {{
    {"png", PictureKind::Png},
    {"gif", PictureKind::Gif},
    {"jpg", PictureKind::Jpeg},
    {"jpeg", PictureKind::Jpeg},
    {"bmp", PictureKind::Bitmap},
    {"ico", PictureKind::Icon},
    {"emf", PictureKind::Metafile},
    {"wmf", PictureKind::Metafile},
}};

constexpr auto kExtensions = [] {
    std::array<const char*, kExtensionKinds.size()> extensions{};
    for (size_t i = 0; i < extensions.size(); ++i)
        extensions[i] = kExtensionKinds[i].extension;
    return extensions;
}();

// The extension after the last dot of the name (not of a folder), lower case; empty if none.
std::string LowerExtension(const std::string& fileName)
{
    const std::string name = std::filesystem::path(fileName).filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

PictureKind KindOfExtension(std::string_view extension)
{
    for (const ExtensionKind& known : kExtensionKinds)
        if (extension == known.extension)
            return known.kind;
    return PictureKind::None;
}

// The checks every picture file passes before any of it is read; its size in bytes.
int64_t CheckedFileSize(const std::string& path)
{
    std::error_code error;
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

// The file's bytes, read by the same bounded reader as the settings: a regular file only, within
// the picture limit, never blocking on a named pipe that takes its place.
QByteArray ReadPictureFile(const std::string& path)
{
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
        switch (refused.refusal()) {
        case Refusal::TooLarge:
            ThrowLoadError(path, "the file is too large for a picture");
        case Refusal::NotRegular:
            ThrowLoadError(path, "not a file");
        default:
            ThrowLoadError(path, "cannot read the file");
        }
    }
    if (bytes.isEmpty())
        ThrowLoadError(path, "the file is empty");
    return bytes;
}

// Fits the picture within maxSide × maxSide, its shape kept; 0 leaves it as it is.
void FitWithin(Picture& picture, int maxSide)
{
    const QSize size = picture.image.size();
    if (maxSide > 0 && (size.width() > maxSide || size.height() > maxSide))
        picture.image =
            picture.image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

std::span<const char* const> PictureExtensions()
{
    return kExtensions;
}

bool HasPictureExtension(const std::string& fileName)
{
    return KindOfExtension(LowerExtension(fileName)) != PictureKind::None;
}

Picture DecodePicture(const QByteArray& bytes, const std::string& extension,
                      const std::string& path, QSize showSize, int maxSide, std::stop_token stop)
{
    // Made here, on the thread that decodes: the time it allows is that thread's.
    const DecodeWatch watch(std::move(stop));
    const PictureKind kind = KindOfExtension(extension);
    if (kind == PictureKind::None)
        ThrowLoadError(path, "unknown picture file extension");
    if (bytes.isEmpty())
        ThrowLoadError(path, "the file is empty");
    Picture picture;
    picture.kind = kind;
    picture.sourcePath = path;
    switch (kind) {
    case PictureKind::Jpeg:
        picture.image = DecodeJpeg(bytes, path, showSize, maxSide, watch);
        // Kept only for JPEG: its texture file is these bytes, unchanged.
        picture.sourceBytes = bytes;
        break;
    case PictureKind::Png:
        picture.image = DecodePng(bytes, path, showSize, watch);
        break;
    case PictureKind::Metafile:
        picture.image = RenderMetafile(
            bytes, extension == "emf" ? MetafileKind::Enhanced : MetafileKind::Windows, path,
            showSize, watch.stopToken());
        break;
    default:
        picture.image = DecodeWithQt(bytes, extension.c_str(), path, showSize, watch);
        break;
    }
    watch.check(path);
    FitWithin(picture, maxSide);
    return picture;
}

namespace {

Picture LoadFromFile(const std::string& path, QSize showSize, int maxSide, std::stop_token stop)
{
    const std::string extension = LowerExtension(path);
    const PictureKind kind = KindOfExtension(extension);
    if (kind == PictureKind::None)
        ThrowLoadError(path, "unknown picture file extension");
    if (kind != PictureKind::Png)
        return DecodePicture(ReadPictureFile(path), extension, path, showSize, maxSide,
                             std::move(stop));
    // A PNG is read as it is decoded: a large one, which hardly compresses, is never in memory
    // whole besides its pixels.
    const int64_t size = CheckedFileSize(path);
    const DecodeWatch watch(std::move(stop));
    Picture picture;
    picture.kind = kind;
    picture.sourcePath = path;
    picture.image = DecodePngFile(path, size, showSize, watch);
    watch.check(path);
    FitWithin(picture, maxSide);
    return picture;
}

}  // namespace

Picture LoadPicture(const std::string& path, QSize showSize, std::stop_token stop)
{
    return LoadFromFile(path, showSize, 0, std::move(stop));
}

Picture LoadTexturePicture(const std::string& path, QSize largestBox)
{
    const QSize box = largestBox.isValid() && !largestBox.isEmpty()
                          ? largestBox.boundedTo(QSize(kMaxTextureSide, kMaxTextureSide))
                          : QSize(kMaxTextureSide, kMaxTextureSide);
    return LoadFromFile(path, box, kMaxTextureSide, {});
}

std::string MessageNamingFile(const PictureError& error, const std::string& path)
{
    const std::string message = error.what();
    return message.find(path) == std::string::npos ? path + ": " + message : message;
}
