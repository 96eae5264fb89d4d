// PNG through libpng, with its limits set: a chunk may claim up to 2 GB, and Qt's reader lets
// libpng allocate whatever a chunk after the image data claims before it finds the file ends.
// The chunks are walked first, so a file is refused when any chunk runs past its end or when
// its image data is too short to hold the picture it claims; the text, profile and unknown
// chunks, which only describe the picture, are skipped unread. The pixels are what Qt's reader
// gave: palettes, grey, alpha and transparency expanded, 16 bits rounded to 8, interlacing
// undone, and the gamma the file states recorded but not applied. Rows are made 32-bit as they
// are read, and given a size to show at, a large picture is averaged down while it is read.

#include "pictures/png_decoder.h"

#include "picture_value/picture_limits.h"

#include <QSysInfo>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr qsizetype kSignatureBytes = 8;
// No chunk the decoder reads needs more (a palette is 768 bytes, transparency 256).
constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;
// deflate shrinks data by at most 1032 to 1.
constexpr int64_t kMaxDeflateRatio = 1032;
// The most image data a PNG may inflate to: inflating is most of the work of a large PNG,
// about 3.5 ms a megabyte, and this is a 120-megapixel picture of 8-bit RGBA. A 16-bit one of
// that size is refused at once instead of taking seconds.
constexpr int64_t kMaxPngInflatedBytes = int64_t{512} << 20;

// Where the PNG's bytes come from: memory, or a file read as it is decoded, so that a large file
// is never in memory whole. Plain C data only, as it lives across libpng's jump back.
struct PngSource {
    const QByteArray* bytes = nullptr;
    std::FILE* file = nullptr;
    int64_t size = 0;

    // Copies `length` bytes from offset `at`; false when they are not all there.
    bool readAt(int64_t at, void* out, size_t length) const
    {
        if (at < 0 || int64_t(length) > size - at)
            return false;
        if (bytes) {
            std::memcpy(out, bytes->constData() + at, length);
            return true;
        }
        return fseeko(file, off_t(at), SEEK_SET) == 0 && std::fread(out, 1, length, file) == length;
    }
};

uint32_t BigEndian(const uchar* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

// What the walk over the chunks learnt.
struct PngChunks {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    bool interlaced = false;
    int64_t imageDataBytes = 0;
};

void WalkChunks(const PngSource& source, const std::string& path, PngChunks& chunks)
{
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    uchar signature[kSignatureBytes];
    if (!source.readAt(0, signature, kSignatureBytes) ||
        std::memcmp(signature, kSignature, kSignatureBytes) != 0)
        ThrowLoadError(path, "not a valid PNG file");
    int64_t at = kSignatureBytes;
    bool header = false;
    for (;;) {
        uchar head[8 + 13];  // length, type and, for the header chunk, its data
        if (source.size - at < 12 || !source.readAt(at, head, 8))
            ThrowLoadError(path, "the file is truncated");
        const uint32_t length = BigEndian(head);
        const std::string_view type(reinterpret_cast<const char*>(head) + 4, 4);
        if (length > 0x7FFFFFFF || int64_t(length) > source.size - at - 12)
            ThrowLoadError(path, "the file is truncated");
        const int64_t data = at + 8;
        if (!header) {
            if (type != "IHDR" || length != 13 || !source.readAt(data, head + 8, 13))
                ThrowLoadError(path, "not a valid PNG file");
            chunks.width = BigEndian(head + 8);
            chunks.height = BigEndian(head + 12);
            chunks.bitDepth = head[16];
            chunks.colourType = head[17];
            chunks.interlaced = head[20] != 0;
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
int64_t RawImageBytes(const PngChunks& chunks, int passes = 7)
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
    const int bits = channels * std::max(chunks.bitDepth, 1);
    const auto rows = [bits](int64_t columns, int64_t count) {
        return columns == 0 || count == 0 ? 0 : count * (1 + (columns * bits + 7) / 8);
    };
    if (!chunks.interlaced)
        return rows(chunks.width, chunks.height);
    int64_t total = 0;
    for (int pass = 0; pass < passes; ++pass)
        total += rows(PNG_PASS_COLS(chunks.width, pass), PNG_PASS_ROWS(chunks.height, pass));
    return total;
}

// libpng reports fatal errors through a callback that must not return: the message is kept and
// we jump back to the decoding call. Only plain C data lives between the two.
struct PngReader {
    const PngSource* source = nullptr;
    int64_t at = 0;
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

void ReadFromSource(png_structp png, png_bytep out, size_t length)
{
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (!reader->source->readAt(reader->at, out, length))
        png_error(png, "the file is truncated");
    reader->at += int64_t(length);
}

// One pass of the rows libpng hands over: where its rows and columns lie in the picture. A plain
// file has one pass over every pixel; an interlaced one seven, each over a grid of its own.
struct PassLayout {
    int firstRow = 0, rowShift = 0, firstColumn = 0, columnShift = 0;
    uint32_t rows = 0, columns = 0;
};

PassLayout LayoutOfPass(uint32_t width, uint32_t height, bool interlaced, int pass)
{
    if (!interlaced)
        return {0, 0, 0, 0, height, width};
    return {PNG_PASS_START_ROW(pass), PNG_PASS_ROW_SHIFT(pass),    PNG_PASS_START_COL(pass),
            PNG_PASS_COL_SHIFT(pass), PNG_PASS_ROWS(height, pass), PNG_PASS_COLS(width, pass)};
}

// Takes the decoded pixels of the picture wherever they lie and keeps them at full size, or
// averages them over square blocks of `factor` pixels. Only a plain file's rows come in order,
// so for those one row of sums is kept; an interlaced file's passes need them all. Each block
// counts the pixels it got: an interlaced picture may be read only as far as a grid of them.
class PixelSink {
public:
    void start(QImage& image, int factor, bool inOrder)
    {
        image_ = &image;
        factor_ = factor;
        inOrder_ = inOrder;
        if (factor_ > 1)
            sums_.assign(size_t(image.width()) * kChannels * (inOrder ? 1 : size_t(image.height())),
                         0);
    }

    // Pixels at full size: already premultiplied 32-bit.
    void put(int y, int firstColumn, int columnShift, const QRgb* pixels, int count)
    {
        QRgb* line = reinterpret_cast<QRgb*>(image_->scanLine(y));
        for (int i = 0; i < count; ++i)
            line[firstColumn + (i << columnShift)] = pixels[i];
    }

    // Pixels to average: 32-bit words, not premultiplied yet when `alpha`.
    void add(int y, int firstColumn, int columnShift, const QRgb* pixels, int count, bool alpha)
    {
        const int outY = y / factor_;
        if (inOrder_ && outY != pendingRow_) {
            flushRow(pendingRow_, sums_.data());
            std::fill(sums_.begin(), sums_.end(), 0);
            pendingRow_ = outY;
        }
        uint32_t* sums = rowSums(outY);
        const int step = 1 << columnShift;
        int x = firstColumn;
        int outX = x / factor_;
        int nextBlock = (outX + 1) * factor_;
        for (int i = 0; i < count; ++i, x += step) {
            if (x >= nextBlock) {
                outX = x / factor_;
                nextBlock = (outX + 1) * factor_;
            }
            uint32_t* sum = sums + kChannels * outX;
            const QRgb pixel = alpha ? qPremultiply(pixels[i]) : pixels[i];
            sum[0] += qAlpha(pixel);
            sum[1] += qRed(pixel);
            sum[2] += qGreen(pixel);
            sum[3] += qBlue(pixel);
            sum[4] += 1;
        }
    }

    void finish()
    {
        if (factor_ == 1)
            return;
        if (inOrder_)
            flushRow(pendingRow_, sums_.data());
        else
            for (int y = 0; y < image_->height(); ++y)
                flushRow(y, rowSums(y));
    }

private:
    static constexpr size_t kChannels = 5;  // alpha, red, green, blue, pixels

    uint32_t* rowSums(int outY)
    {
        return sums_.data() + (inOrder_ ? 0 : size_t(outY) * size_t(image_->width()) * kChannels);
    }
    void flushRow(int outY, const uint32_t* sums)
    {
        if (outY < 0 || outY >= image_->height())
            return;
        QRgb* line = reinterpret_cast<QRgb*>(image_->scanLine(outY));
        const QRgb* above =
            outY > 0 ? reinterpret_cast<QRgb*>(image_->scanLine(outY - 1)) : nullptr;
        for (int x = 0; x < image_->width(); ++x) {
            const uint32_t* sum = sums + kChannels * size_t(x);
            const uint32_t count = sum[4];
            if (count == 0) {
                // A block at the edge that no pixel of the grid read fell in: its neighbour's.
                line[x] = x > 0 ? line[x - 1] : above ? above[x] : 0;
                continue;
            }
            const auto mean = [count](uint32_t total) { return int((total + count / 2) / count); };
            line[x] = qRgba(mean(sum[1]), mean(sum[2]), mean(sum[3]), mean(sum[0]));
        }
    }

    QImage* image_ = nullptr;
    int factor_ = 1;
    bool inOrder_ = true;
    std::vector<uint32_t> sums_;
    int pendingRow_ = -1;
};

// The side of the square blocks of pixels a picture of `full` may be averaged over and still
// cover showSize in both directions, its shape kept (a texture shows its pixels as they are).
int ReductionFor(QSize full, QSize showSize)
{
    if (!showSize.isValid() || showSize.isEmpty())
        return 1;
    return std::max(1,
                    std::min(full.width() / showSize.width(), full.height() / showSize.height()));
}

// How many of an interlaced file's seven passes are read for blocks of `factor` pixels: the
// first pass holds every eighth pixel each way, the first three every fourth, the first five
// every second. At least four pixels of a block are averaged; the rest of the data is not
// even inflated.
int PassesFor(int factor)
{
    if (factor >= 16)
        return 1;
    if (factor >= 8)
        return 3;
    if (factor >= 4)
        return 5;
    return 7;
}

// Decodes into `image` through `sink`, which the caller owns, so the jump back skips no
// destructor. Rows are
// read one at a time into `row` and made premultiplied 32-bit pixels at once, so a 16-bit
// picture never exists at full size, and the decode can end between any two rows.
bool DecodeInto(const PngSource& source, PngReader& reader, QImage& image, PixelSink& sink,
                std::vector<png_byte>& row, QSize showSize, const DecodeWatch& watch)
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
    reader.source = &source;
    png_set_read_fn(png, &reader, ReadFromSource);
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
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const QSize full{int(width), int(height)};
    const int factor = ReductionFor(full, showSize);
    // 16 bits with alpha stay 16 bits until premultiplied, as Qt rounds them after that; pixels
    // that are averaged anyway are rounded to 8 bits by libpng as they are read.
    const bool wide = png_get_bit_depth(png, info) == 16 && alpha && factor == 1;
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
    // No interlace handling: each pass comes as rows of its own grid and is put in place here.
    png_read_update_info(png, info);

    const QImage::Format rowFormat = wide    ? QImage::Format_RGBA64
                                     : alpha ? QImage::Format_ARGB32
                                             : QImage::Format_RGB32;
    image = QImage((full.width() + factor - 1) / factor, (full.height() + factor - 1) / factor,
                   alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (image.isNull() || rowBytes != size_t(width) * (wide ? 8 : 4)) {
        std::snprintf(reader.message, sizeof reader.message, "not enough memory for the picture");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    row.resize(rowBytes);
    sink.start(image, factor, !interlaced);
    for (int pass = 0; pass < (interlaced ? PassesFor(factor) : 1); ++pass) {
        const PassLayout layout = LayoutOfPass(width, height, interlaced, pass);
        if (layout.rows == 0 || layout.columns == 0)
            continue;  // libpng skips an empty pass too
        for (uint32_t i = 0; i < layout.rows; ++i) {
            if (watch.over()) {
                std::snprintf(reader.message, sizeof reader.message, "%s", watch.reason().c_str());
                png_destroy_read_struct(&png, &info, nullptr);
                return false;
            }
            png_read_row(png, row.data(), nullptr);
            const int y = layout.firstRow + int(i << layout.rowShift);
            if (factor > 1) {
                sink.add(y, layout.firstColumn, layout.columnShift,
                         reinterpret_cast<const QRgb*>(row.data()), int(layout.columns), alpha);
                continue;
            }
            // Premultiplied by Qt, so the pixels are exactly those of Qt's own reader.
            const QImage read(row.data(), int(layout.columns), 1, qsizetype(rowBytes), rowFormat);
            const QImage premultiplied =
                rowFormat == QImage::Format_RGB32
                    ? read
                    : read.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            sink.put(y, layout.firstColumn, layout.columnShift,
                     reinterpret_cast<const QRgb*>(premultiplied.constBits()), int(layout.columns));
        }
    }
    sink.finish();
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

PngChunks CheckedChunks(const PngSource& source, const std::string& path)
{
    PngChunks chunks;
    WalkChunks(source, path, chunks);
    CheckPictureSize(path, chunks.width, chunks.height);
    if (RawImageBytes(chunks) > chunks.imageDataBytes * kMaxDeflateRatio + (1 << 16))
        ThrowLoadError(path, "the file is truncated (its image data is too short for " +
                                 std::to_string(chunks.width) + " x " +
                                 std::to_string(chunks.height) + " pixels)");
    return chunks;
}

// Checks and decodes from `source` (see DecodePng).
QImage DecodeFromSource(const PngSource& source, const std::string& path, QSize showSize,
                        const DecodeWatch& watch)
{
    const PngChunks chunks = CheckedChunks(source, path);
    // Inflating is most of the work and cannot be reduced: a plain file is inflated whole, an
    // interlaced one as far as the passes the shown size needs.
    const int factor = ReductionFor(QSize(int(chunks.width), int(chunks.height)), showSize);
    const int64_t inflated = RawImageBytes(chunks, PassesFor(factor));
    if (inflated > kMaxPngInflatedBytes)
        ThrowLoadError(path, "the PNG data is too large to decode (" +
                                 std::to_string(inflated >> 20) + " MB to inflate)");
    PngReader reader;
    QImage image;
    PixelSink sink;
    std::vector<png_byte> row;
    if (!DecodeInto(source, reader, image, sink, row, showSize, watch)) {
        watch.check(path);
        ThrowLoadError(path, std::string("cannot decode the PNG data (") +
                                 (reader.message[0] ? reader.message : "out of memory") + ")");
    }
    return image;
}

}  // namespace

void CheckPng(const QByteArray& bytes, const std::string& path)
{
    const PngSource source{&bytes, nullptr, bytes.size()};
    CheckedChunks(source, path);
}

QImage DecodePng(const QByteArray& bytes, const std::string& path, QSize showSize,
                 const DecodeWatch& watch)
{
    const PngSource source{&bytes, nullptr, bytes.size()};
    return DecodeFromSource(source, path, showSize, watch);
}

QImage DecodePngFile(const std::string& path, int64_t size, QSize showSize,
                     const DecodeWatch& watch)
{
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file)
        ThrowLoadError(path, "cannot read the file");
    const PngSource source{nullptr, file, size};
    try {
        QImage image = DecodeFromSource(source, path, showSize, watch);
        std::fclose(file);
        return image;
    } catch (...) {
        std::fclose(file);
        throw;
    }
}
