/*
 * Turns a picture file or its bytes into a Picture, choosing the decoder from the lower-case file
 * extension through one table of known extensions. DecodePicture works on bytes already in memory:
 * JPEG goes to its own decoder, which builds the whole Picture; PNG, metafiles (drawn by
 * RenderMetafile) and the rest (decoded by Qt) fill in a Picture here, which is then checked
 * against its DecodeWatch and fitted within maxSide. LoadFromFile reads any file but a PNG whole
 * and hands it to DecodePicture, while a PNG is decoded straight from the file. LoadPicture and
 * LoadTexturePicture are two settings of LoadFromFile.
 */
#include "pictures/picture_loader.h"

#include "picture_value/jpeg_codec.h"
#include "picture_value/picture.h"
#include "picture_value/picture_limits.h"
#include "picture_value/texture_file.h"
#include "pictures/metafile.h"
#include "pictures/png_decoder.h"
#include "pictures/qt_image_decoder.h"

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

// Built at compile time from kExtensionKinds in the same order, so PictureExtensions lists exactly
// the extensions KindOfExtension accepts; a new row in the table also needs the array's size of 8
// raised.
constexpr auto kExtensions = [] {
    std::array<const char*, kExtensionKinds.size()> extensions{};
    for (size_t i = 0; i < extensions.size(); ++i)
        extensions[i] = kExtensionKinds[i].extension;
    return extensions;
}();

// The extension after the last dot of the name (not of a folder), lower case; empty if none.
std::string LowerExtension(const std::string& fileName)
{
    // Taking filename() first keeps a dot in a folder name out of it: "maps.v2/Plan.WMF" gives
    // "wmf", and "maps.v2/README" gives an empty string.
    const std::string name = std::filesystem::path(fileName).filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = name.substr(dot + 1);
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Expects the extension already in lower case, as LowerExtension makes it; an empty or unlisted
// one gives PictureKind::None.
PictureKind KindOfExtension(std::string_view extension)
{
    for (const ExtensionKind& known : kExtensionKinds)
        if (extension == known.extension)
            return known.kind;
    return PictureKind::None;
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
    // Returns at once, so the watch check and FitWithin below are not run here; maxSide and the
    // watch go to the JPEG decoder instead.
    if (kind == PictureKind::Jpeg)
        return DecodeJpegPicture(bytes, path, showSize, maxSide, watch);
    Picture picture;
    picture.kind = kind;
    picture.sourcePath = path;
    switch (kind) {
    case PictureKind::Png:
        picture.image = DecodePng(bytes, path, showSize, watch);
        break;
    case PictureKind::Metafile:
        // Only "emf" is drawn as an enhanced metafile; the table's other metafile extension,
        // "wmf", is drawn as an old-style one.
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
    // Every kind but PNG is read whole into memory before it is decoded.
    if (kind != PictureKind::Png)
        return DecodePicture(ReadPictureFile(path), extension, path, showSize, maxSide,
                             std::move(stop));
    // A PNG is read as it is decoded: a large one, which hardly compresses, is never in memory
    // whole besides its pixels.
    const int64_t size = CheckedPictureFileSize(path);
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
    // A default-constructed stop token can never be asked to stop, so a texture load runs until it
    // finishes or fails.
    return LoadFromFile(path, TextureDecodeBox(largestBox), kMaxTextureSide, {});
}
