// PNG through libpng, with its limits set: a chunk may claim up to 2 GB, and Qt's reader lets
// libpng allocate whatever a chunk after the image data claims before it finds the file ends.
// The chunks are walked first, so a file is refused when any chunk runs past its end or when
// its image data is too short to hold the picture it claims; the text, profile and unknown
// chunks, which only describe the picture, are skipped unread. The pixels are what Qt's reader
// gave: palettes, grey, alpha and transparency expanded, 16 bits rounded to 8, interlacing
// undone, and the gamma the file states recorded but not applied.

#include "components/png_decoder.h"

#include "components/picture_limits.h"

#include <QSysInfo>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr qsizetype kSignatureBytes = 8;
// No chunk the decoder reads needs more (a palette is 768 bytes, transparency 256).
constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;
// deflate shrinks data by at most 1032 to 1.
constexpr int64_t kMaxDeflateRatio = 1032;

uint32_t BigEndian(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return uint32_t(static_cast<uchar>(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// What the walk over the chunks learnt.
struct PngChunks {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    bool interlaced = false;
    int64_t imageDataBytes = 0;
};

void WalkChunks(const QByteArray& bytes, const std::string& path, PngChunks& chunks)
{
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < kSignatureBytes || std::memcmp(bytes.constData(), kSignature, 8) != 0)
        ThrowLoadError(path, "not a valid PNG file");
    qsizetype at = kSignatureBytes;
    bool header = false;
    for (;;) {
        if (bytes.size() - at < 12)
            ThrowLoadError(path, "the file is truncated");
        const uint32_t length = BigEndian(bytes, at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (length > 0x7FFFFFFF || int64_t(length) > bytes.size() - at - 12)
            ThrowLoadError(path, "the file is truncated");
        const qsizetype data = at + 8;
        if (!header) {
            if (type != "IHDR" || length != 13)
                ThrowLoadError(path, "not a valid PNG file");
            chunks.width = BigEndian(bytes, data);
            chunks.height = BigEndian(bytes, data + 4);
            chunks.bitDepth = static_cast<uchar>(bytes[data + 8]);
            chunks.colourType = static_cast<uchar>(bytes[data + 9]);
            chunks.interlaced = bytes[data + 12] != 0;
            header = true;
        } else if (type == "IDAT") {
            chunks.imageDataBytes += length;
        } else if (type == "IEND") {
            return;
        }
        at = data + length + 4;
    }
}

// The bytes of the filtered rows the image data must inflate to.
int64_t RawImageBytes(const PngChunks& chunks)
{
    int channels = 1;
    switch (chunks.colourType) {
    case 2:
        channels = 3;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    default:
        break;
    }
    const int64_t rowBits = int64_t(chunks.width) * channels * std::max(chunks.bitDepth, 1);
    return int64_t(chunks.height) * (1 + (rowBits + 7) / 8);
}

// libpng reports fatal errors through a callback that must not return: the message is kept and
// we jump back to the decoding call. Only plain C data lives between the two.
struct PngReader {
    const QByteArray* bytes = nullptr;
    size_t at = 0;
    std::jmp_buf jump;
    char message[256] = {};
};

void OnError(png_structp png, png_const_charp message)
{
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", message);
    std::longjmp(reader->jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, size_t length)
{
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > size_t(reader->bytes->size()) - reader->at)
        png_error(png, "the file is truncated");
    std::memcpy(out, reader->bytes->constData() + reader->at, length);
    reader->at += length;
}

// Decodes into `image`, which the caller owns, so the jump back skips no destructor.
bool DecodeInto(const QByteArray& bytes, PngReader& reader, QImage& image,
                std::vector<png_bytep>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(reader.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    reader.bytes = &bytes;
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, 128);
    // Skipped unread: every chunk libpng does not know, and those that only describe.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    static const png_byte kDescriptive[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kDescriptive, 6);
    png_read_info(png, info);

    const png_byte colourType = png_get_color_type(png, info);
    const bool alpha =
        (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // 16 bits with alpha stay 16 bits until premultiplied, as Qt rounds them after that.
    const bool wide = png_get_bit_depth(png, info) == 16 && alpha;
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    if (wide) {
        if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            png_set_swap(png);  // RGBA64 holds R, G, B, A as native 16-bit words
    } else {
        png_set_scale_16(png);
        if (!alpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        // 32-bit pixels are 0xAARRGGBB words: B, G, R, A in memory on little-endian machines.
        if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            png_set_bgr(png);
        else
            png_set_swap_alpha(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    image = QImage(int(width), int(height),
                   wide    ? QImage::Format_RGBA64
                   : alpha ? QImage::Format_ARGB32
                           : QImage::Format_RGB32);
    if (image.isNull() || png_get_rowbytes(png, info) != size_t(image.bytesPerLine())) {
        std::snprintf(reader.message, sizeof reader.message, "not enough memory for the picture");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = image.scanLine(int(y));
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

QImage DecodePng(const QByteArray& bytes, const std::string& path)
{
    PngChunks chunks;
    WalkChunks(bytes, path, chunks);
    CheckPictureSize(path, chunks.width, chunks.height);
    if (RawImageBytes(chunks) > chunks.imageDataBytes * kMaxDeflateRatio + (1 << 16))
        ThrowLoadError(path, "the file is truncated (its image data is too short for " +
                                 std::to_string(chunks.width) + " x " +
                                 std::to_string(chunks.height) + " pixels)");
    PngReader reader;
    QImage image;
    std::vector<png_bytep> rows;
    if (!DecodeInto(bytes, reader, image, rows))
        ThrowLoadError(path, std::string("cannot decode the PNG data (") +
                                 (reader.message[0] ? reader.message : "out of memory") + ")");
    return NormalisePixels(image);
}
