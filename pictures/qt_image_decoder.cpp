// png, gif, bmp and ico through Qt's image readers. Qt's BMP and GIF readers accept a file cut
// short and return the part they got (the rest left blank), so those two formats are first walked
// far enough to know that the data of the first picture is all there.

#include "pictures/qt_image_decoder.h"

#include "picture_value/picture_limits.h"
#include "pictures/png_decoder.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace {

// What a bitmap's headers say: its size and where its pixel data must end. The pixel data of an
// uncompressed bitmap fills whole rows padded to four bytes; a compressed one states its size.
struct BitmapLayout {
    int64_t width = 0;
    int64_t height = 0;
    int64_t dataEnd = 0;
    bool runLength = false;
    int64_t compressedBytes = 0;
};

// A run of RLE data paints at most 255 pixels with 2 bytes; a file that claims more pixels than
// 256 per byte of its data could fill them only with skips and an early end, leaving the rest
// blank, which is what a forged size does to make a 1 KB file cost gigabytes.
constexpr int64_t kMaxPixelsPerRunLengthByte = 256;
// LZW codes grow one pixel longer per code up to 4096 table entries: at best about 2730 pixels a
// byte once the table is full.
constexpr int64_t kMaxPixelsPerLzwByte = 4096;

std::optional<BitmapLayout> ReadBitmapLayout(const QByteArray& bytes)
{
    constexpr qsizetype kFileHeader = 14;
    if (bytes.size() < kFileHeader + 4)
        return std::nullopt;
    const int64_t dataOffset = ReadLittleEndian(bytes, 10, 4);
    const uint32_t infoSize = ReadLittleEndian(bytes, 14, 4);
    BitmapLayout layout;
    int64_t bitCount = 0, compression = 0, imageSize = 0;
    if (infoSize == 12) {  // the old OS/2 header
        if (bytes.size() < kFileHeader + 12)
            return std::nullopt;
        layout.width = ReadLittleEndian(bytes, 18, 2);
        layout.height = ReadLittleEndian(bytes, 20, 2);
        bitCount = ReadLittleEndian(bytes, 24, 2);
    } else {
        if (bytes.size() < kFileHeader + 40)
            return std::nullopt;
        layout.width = std::abs(int64_t{static_cast<int32_t>(ReadLittleEndian(bytes, 18, 4))});
        // A negative height marks rows stored top down.
        layout.height = std::abs(int64_t{static_cast<int32_t>(ReadLittleEndian(bytes, 22, 4))});
        bitCount = ReadLittleEndian(bytes, 28, 2);
        compression = ReadLittleEndian(bytes, 30, 4);
        imageSize = ReadLittleEndian(bytes, 34, 4);
    }
    constexpr int64_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
    // The data size is worked out only for sizes we decode at all, so that no product of
    // claimed numbers can overflow.
    if (!FitsPictureLimits(layout.width, layout.height))
        return layout;
    int64_t dataSize = 0;
    if (compression == kRgb || compression == kBitFields || compression == kAlphaBitFields) {
        dataSize = (layout.width * std::min<int64_t>(bitCount, 64) + 31) / 32 * 4 * layout.height;
    } else if (compression == kRle8 || compression == kRle4) {
        dataSize = imageSize;
        layout.runLength = true;
        layout.compressedBytes = std::min<int64_t>(imageSize, bytes.size() - dataOffset);
    }
    layout.dataEnd = dataOffset + dataSize;
    return layout;
}

// A bitmap's own claims are checked before Qt's reader sees it: the size first, as a forged
// size also makes the file look truncated.
void CheckBitmap(const QByteArray& bytes, const std::string& path)
{
    const std::optional<BitmapLayout> layout = ReadBitmapLayout(bytes);
    if (!layout)
        ThrowLoadError(path, "the file is truncated");
    CheckPictureSize(path, layout->width, layout->height);
    if (layout->dataEnd > bytes.size())
        ThrowLoadError(path, "the file is truncated");
    if (layout->runLength &&
        layout->width * layout->height >
            (std::max<int64_t>(layout->compressedBytes, 0) + 256) * kMaxPixelsPerRunLengthByte)
        ThrowLoadError(path, "the compressed data is too short for the " +
                                 std::to_string(layout->width) + " x " +
                                 std::to_string(layout->height) + " pixels the file claims");
}

// Walks the blocks of a GIF up to the end of its first picture's data; the bytes of that data
// when it is all there.
std::optional<int64_t> GifPictureData(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    constexpr qsizetype kScreenEnd = 13;  // signature and logical screen descriptor
    if (size < kScreenEnd)
        return std::nullopt;
    qsizetype at = kScreenEnd;
    const auto colourTable = [&](uchar flags) {
        return (flags & 0x80) ? qsizetype{3} << ((flags & 0x07) + 1) : 0;
    };
    at += colourTable(static_cast<uchar>(bytes[10]));
    int64_t data = 0;
    const auto skipSubBlocks = [&]() {
        while (at < size) {
            const uchar length = static_cast<uchar>(bytes[at++]);
            if (length == 0)
                return true;
            at += length;
            data += length;
        }
        return false;
    };
    while (at < size) {
        const uchar block = static_cast<uchar>(bytes[at++]);
        if (block == 0x21) {  // extension: label, then data sub-blocks
            ++at;
            if (!skipSubBlocks())
                return std::nullopt;
        } else if (block == 0x2C) {  // image descriptor, optional colour table, code size, data
            if (at + 9 > size)
                return std::nullopt;
            at += 9 + colourTable(static_cast<uchar>(bytes[at + 8]));
            ++at;
            data = 0;
            if (!skipSubBlocks() || at > size)
                return std::nullopt;
            return data;
        } else {
            return std::nullopt;  // the trailer before any picture, or damage
        }
    }
    return std::nullopt;
}

std::string UpperFormat(const char* format)
{
    std::string upper = format;
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper;
}

// Qt's readers decode a picture whole, and the file is in memory besides: only JPEG and PNG are
// reduced while they are read. So a bitmap, GIF or icon image is refused beyond this many pixels
// (160 MB as 32-bit pixels) rather than decoded at a cost far above what a screen shows.
constexpr int64_t kMaxWholeDecodePixels = 40'000'000;

void CheckWholeDecodeCost(const std::string& path, int64_t width, int64_t height,
                          const char* format)
{
    if (width * height > kMaxWholeDecodePixels)
        ThrowLoadError(path, "the picture is too large to decode (" + std::to_string(width) +
                                 " x " + std::to_string(height) + " pixels; a " +
                                 UpperFormat(format) + " file is shown up to " +
                                 std::to_string(kMaxWholeDecodePixels / 1'000'000) +
                                 " megapixels)");
}

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// Qt's ICO reader decodes a PNG inside an icon with Qt's own PNG reader, which has none of our
// bounds: every embedded PNG must pass ours first. Many entries may name the same image, so
// each distinct image is checked once. Returns the icon's first image, the one shown, when it
// is a PNG (decoded by ours, not Qt's), else an empty array.
QByteArray CheckIconPngs(const QByteArray& bytes, const std::string& path, const DecodeWatch& watch)
{
    if (bytes.size() < 6)
        return {};  // Qt's reader refuses it
    const int count = int(ReadLittleEndian(bytes, 4, 2));
    std::set<std::pair<int64_t, int64_t>> checked;
    QByteArray shown;
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
        watch.check(path);
        const qsizetype entry = 6 + 16 * i;
        const int64_t size = ReadLittleEndian(bytes, entry + 8, 4);
        const int64_t offset = ReadLittleEndian(bytes, entry + 12, 4);
        if (offset + size > bytes.size() || offset < 0)
            ThrowLoadError(path, "the file is truncated");
        const QByteArray image = QByteArray::fromRawData(bytes.constData() + offset, size);
        const bool png = image.startsWith(kPngSignature);
        if (png && checked.insert({offset, size}).second)
            CheckPng(image, path);
        if (i == 0 && png)
            shown = image;
    }
    return shown;
}

}  // namespace

QImage DecodeWithQt(const QByteArray& bytes, const char* format, const std::string& path,
                    QSize showSize, const DecodeWatch& watch)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The decoder is the one the extension names; a PNG called .bmp is not a bitmap.
    reader.setAutoDetectImageFormat(false);
    // Qt's own cap (128 MB in Qt 6.4) would refuse ordinary large photos; ours is the pixel
    // limit. The cap is one for the whole process, so it is set once, not by every decode.
    static std::once_flag once;
    std::call_once(once, [] {
        QImageReader::setAllocationLimit(static_cast<int>((kMaxPicturePixels * 4 >> 20) + 1));
    });
    if (!reader.canRead())
        ThrowLoadError(path, "not a valid " + UpperFormat(format) + " file");
    const QSize size = reader.size();
    if (size.isValid())
        CheckPictureSize(path, size.width(), size.height());
    if (std::strcmp(format, "bmp") == 0)
        CheckBitmap(bytes, path);
    if (std::strcmp(format, "gif") == 0) {
        const std::optional<int64_t> data = GifPictureData(bytes);
        if (!data)
            ThrowLoadError(path, "the file is truncated");
        // Qt's reader paints the picture on a canvas of the logical screen's size.
        const int64_t width = ReadLittleEndian(bytes, 6, 2), height = ReadLittleEndian(bytes, 8, 2);
        CheckPictureSize(path, width, height);
        CheckWholeDecodeCost(path, width, height, format);
        if (width * height > (*data + 4096) * kMaxPixelsPerLzwByte)
            ThrowLoadError(path, "the compressed data is too short for the " +
                                     std::to_string(width) + " x " + std::to_string(height) +
                                     " pixels the file claims");
    }
    if (std::strcmp(format, "ico") == 0) {
        const QByteArray png = CheckIconPngs(bytes, path, watch);
        if (!png.isEmpty())
            return DecodePng(png, path, showSize, watch);
    }
    if (size.isValid())
        CheckWholeDecodeCost(path, size.width(), size.height(), format);
    QImage image;
    if (!reader.read(&image))
        ThrowLoadError(path, "cannot decode the " + UpperFormat(format) + " data (" +
                                 reader.errorString().toStdString() + ")");
    return NormalisePixels(image);
}
