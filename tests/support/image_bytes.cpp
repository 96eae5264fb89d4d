/*
 * Builds picture files as bytes for tests: Qt-encoded images, PNGs whose samples are all zero, and
 * icons whose entries all point at one embedded PNG. BlankPng frames each chunk through Chunk,
 * which adds the big-endian length and Crc32. It sizes the image data with RawBytes, which counts
 * the exact filtered size. ZerosStream then fills that data by repeating one precompressed piece
 * instead of compressing the pixels.
 */
#include "support/image_bytes.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>
#include <zlib.h>

std::string EncodedImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save records a test failure but still returns whatever the buffer holds.
    EXPECT_TRUE(image.save(&buffer, format)) << "cannot encode a test picture as " << format;
    return bytes.toStdString();
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // Processes one bit at a time without a table; 0u - (crc & 1) is all ones when the low bit
        // is set and zero otherwise, so the polynomial is XORed in only then.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

namespace {

void PutBigEndian32(std::string& out, uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Chunk(const std::string& type, const std::string& data)
{
    std::string out;
    PutBigEndian32(out, uint32_t(data.size()));
    out += type + data;
    PutBigEndian32(out, Crc32(type + data));
    return out;
}

// The bytes the filtered rows of the picture take before compression.
uint64_t RawBytes(uint32_t width, uint32_t height, int bitsPerPixel, bool interlaced)
{
    // Each row is one filter-type byte plus its samples rounded up to whole bytes, so 10 one-bit
    // pixels take 1 + 2 = 3 bytes; a pass with no columns or no rows adds nothing, not even filter
    // bytes.
    const auto rows = [&](uint32_t columns, uint32_t count) {
        return columns == 0 || count == 0
                   ? 0
                   : uint64_t(count) * (1 + (uint64_t(columns) * bitsPerPixel + 7) / 8);
    };
    if (!interlaced)
        return rows(width, height);
    // Adam7: the first row and column of each pass and the steps between them.
    const int firstRow[] = {0, 0, 4, 0, 2, 0, 1}, rowStep[] = {8, 8, 8, 4, 4, 2, 2};
    const int firstColumn[] = {0, 4, 0, 2, 0, 1, 0}, columnStep[] = {8, 8, 4, 4, 2, 2, 1};
    uint64_t total = 0;
    // A pass counts the positions from its first row or column, in its steps, up to the image
    // edge: width 5 in the second pass (first column 4, step 8) gives (5 + 7 - 4) / 8 = 1 column.
    for (int pass = 0; pass < 7; ++pass)
        total += rows((width + columnStep[pass] - 1 - firstColumn[pass]) / columnStep[pass],
                      (height + rowStep[pass] - 1 - firstRow[pass]) / rowStep[pass]);
    return total;
}

// A zlib stream of `size` zero bytes: one deflate flush of 64 KB of zeros, byte-aligned and
// starting from an empty window, repeated; the rest in a last stored block.
std::string ZerosStream(uint64_t size)
{
    constexpr uInt kPiece = 65536;
    const std::string zeros(kPiece, '\0');
    z_stream stream{};
    // Negative window bits give raw deflate without a zlib wrapper, so the header and the Adler-32
    // trailer are written by hand below.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string piece(kPiece, '\0');
    for (int round = 0; round < 2; ++round) {  // the second piece starts as every later one
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = kPiece;
        stream.next_out = reinterpret_cast<Bytef*>(piece.data());
        stream.avail_out = kPiece;
        deflate(&stream, Z_FULL_FLUSH);
    }
    // Each round rewrites the buffer from its start, so after the second round it holds only that
    // round's output, the piece that is repeated.
    piece.resize(kPiece - stream.avail_out);
    deflateEnd(&stream);
    std::string out = "\x78\x01";
    const uint64_t pieces = size / kPiece;
    out.reserve(size_t(pieces) * piece.size() + kPiece);
    for (uint64_t i = 0; i < pieces; ++i)
        out += piece;
    const uint32_t rest = uint32_t(size % kPiece);
    // The full flushes leave the stream byte-aligned, so a final stored block can follow: its
    // length, then the length's complement, both little-endian; 5 leftover zeros give 05 00 FA FF.
    out.push_back('\x01');  // the last block, stored
    out.push_back(char(rest & 0xFF));
    out.push_back(char(rest >> 8));
    out.push_back(char(~rest & 0xFF));
    out.push_back(char((~rest >> 8) & 0xFF));
    out.append(rest, '\0');
    // For n zero bytes the two Adler-32 sums are 1 and n mod 65521, so 10 zeros give 0x000A0001.
    PutBigEndian32(out, uint32_t(size % 65521) << 16 | 1);  // Adler-32 of zeros
    return out;
}

}  // namespace

std::string BlankPng(uint32_t width, uint32_t height, int colourType, int bitDepth, bool interlaced)
{
    // Channels per pixel, indexed by colour type; the types with no entry map to 0.
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    std::string header;
    PutBigEndian32(header, width);
    PutBigEndian32(header, height);
    header += {char(bitDepth), char(colourType), 0, 0, char(interlaced ? 1 : 0)};
    std::string png = "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header);
    // Palette images get one black palette entry, which their all-zero indices refer to.
    if (colourType == 3)
        png += Chunk("PLTE", std::string(3, '\0'));
    const int bitsPerPixel = channels[colourType] * bitDepth;
    png += Chunk("IDAT", ZerosStream(RawBytes(width, height, bitsPerPixel, interlaced)));
    return png + Chunk("IEND", "");
}

std::string IconOfOneImage(const std::string& png, int entries)
{
    const auto put = [](std::string& out, uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            out.push_back(char((value >> (8 * i)) & 0xFF));
    };
    std::string out;
    put(out, 0, 2);
    put(out, 1, 2);
    put(out, uint32_t(entries), 2);
    // The picture starts right after the 6-byte header and the 16-byte entries, so 2 entries put
    // it at byte 38.
    const uint32_t offset = 6 + 16 * uint32_t(entries);
    for (int i = 0; i < entries; ++i) {
        out += std::string("\x00\x00\x00\x00\x01\x00\x20\x00", 8);
        put(out, uint32_t(png.size()), 4);
        put(out, offset, 4);
    }
    return out + png;
}
