/*
 * Writes PNG files with libpng in chosen layouts, then decodes each one twice: once with Qt's own
 * reader, whose output is passed through NormalisePixels, and once with DecodePng. It then checks
 * that both decodes give the same format, size and every pixel. WritePng is the only source of
 * test files, and AppendToString is the libpng write callback that collects its output in a
 * string. A second test cuts one such file at several lengths and expects DecodePng to throw
 * PictureError for each cut.
 */
#include "pictures/png_decoder.h"

#include "picture_value/picture.h"
#include "picture_value/picture_limits.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace {

// A PNG written by libpng in exactly the layout asked for: colour type, bit depth, interlacing,
// a palette with transparency, a stated gamma. Samples follow a pattern that runs through the
// whole range of every channel, so rounding 16 bits to 8 shows.
struct PngLayout {
    // A libpng colour type constant; the cases use RGB, RGB with alpha, grey, grey with alpha and
    // palette.
    int colourType = PNG_COLOR_TYPE_RGB;
    // Bits per sample. The cases use 1, 2, 4, 8 and 16; depths below 8 take the packed branch in
    // WritePng.
    int bitDepth = 8;
    bool interlaced = false;
    double gamma = 0;  // 0: no gAMA chunk
};

// libpng calls this for each piece of encoded output. The io pointer is the std::string that
// png_set_write_fn registered, so the whole file builds up in that string.
void AppendToString(png_structp png, png_bytep data, size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// 37 × 23 is not a multiple of 8 in either direction, so packed rows end partway through a byte
// and the Adam7 passes cover uneven blocks.
std::string WritePng(const PngLayout& layout, int width = 37, int height = 23)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendToString, nullptr);
    png_set_IHDR(png, info, width, height, layout.bitDepth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // With bit depth 2 the indices run from 0 to 3, so all four entries occur. The tRNS chunk
    // gives alpha to only the first three, so by the PNG rules the fourth entry stays opaque.
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{255, 0, 0}, {0, 128, 0}, {10, 20, 250}, {200, 200, 200}};
        png_byte alpha[3] = {255, 128, 0};
        png_set_PLTE(png, info, palette, 4);
        png_set_tRNS(png, info, alpha, 3, nullptr);
    }
    if (layout.gamma > 0)
        png_set_gAMA(png, info, layout.gamma);
    png_write_info(png, info);
    if (layout.bitDepth == 16)
        png_set_swap(png);  // our samples are in machine order
    // Samples per pixel: 3 for RGB, 4 for RGBA, 2 for grey with alpha, and 1 for grey or palette.
    const int channels = png_get_channels(png, info);
    const int bytesPerSample = layout.bitDepth == 16 ? 2 : 1;
    // One buffer of height × rowbytes. For packed rows, rowbytes rounds up: width 37 at 2 bits is
    // 74 bits, which takes 10 bytes.
    std::vector<png_byte> image(size_t(height) * png_get_rowbytes(png, info));
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y) {
        png_bytep row = image.data() + size_t(y) * png_get_rowbytes(png, info);
        rows.push_back(row);
        for (int x = 0; x < width * channels; ++x) {
            // x counts samples, not pixels. For example, x = 1 and y = 0 give 977, whose low byte
            // 209 is what an 8-bit sample keeps.
            const unsigned value = unsigned(x * 977 + y * 7919 + x * y * 13);
            if (layout.bitDepth == 16) {
                // Sample x takes bytes 2x and 2x+1. Multiplying by 31 spreads the values over the
                // full 16-bit range before they are truncated.
                reinterpret_cast<uint16_t*>(row)[x] = uint16_t(value * 31);
            } else if (layout.bitDepth == 8) {
                row[x * bytesPerSample] = png_byte(value);
            } else {  // packed samples: a byte holds 8 / bitDepth of them
                // Samples that share a byte all write the same byte, and the last one wins. At 4
                // bits, byte 18 is last written at x = 36, because x stops at width × channels =
                // 37.
                const int perByte = 8 / layout.bitDepth;
                if (x < (width * layout.bitDepth + 7) / 8 * perByte &&
                    x / perByte < int(png_get_rowbytes(png, info)))
                    row[x / perByte] = png_byte(value * 37 + y);
            }
        }
    }
    // png_write_image runs the Adam7 passes itself, so the same full rows serve both the
    // interlaced and the plain layouts.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Reads from memory, with "png" given as the format, so Qt does not need a file name to pick its
// reader.
QImage DecodeWithQtReader(const std::string& bytes)
{
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return NormalisePixels(reader.read());
}

}  // namespace

// Reading PNG through libpng directly gives the very pixels Qt's reader gave, for every colour
// type, depth, interlacing and a stated gamma (which Qt records but does not apply).
TEST(DecodePngTest, GivesThePixelsQtsReaderGave)
{
    struct Case {
        const char* name;
        PngLayout layout;
    };
    // The layouts are set by position: colour type, bit depth, interlaced, gamma.
    const std::vector<Case> cases = {
        {"rgb", {PNG_COLOR_TYPE_RGB, 8}},
        {"rgba", {PNG_COLOR_TYPE_RGB_ALPHA, 8}},
        {"grey", {PNG_COLOR_TYPE_GRAY, 8}},
        {"grey 1 bit", {PNG_COLOR_TYPE_GRAY, 1}},
        {"grey 4 bits", {PNG_COLOR_TYPE_GRAY, 4}},
        {"grey alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8}},
        {"palette with transparency", {PNG_COLOR_TYPE_PALETTE, 2}},
        {"rgb 16 bits", {PNG_COLOR_TYPE_RGB, 16}},
        {"rgba 16 bits", {PNG_COLOR_TYPE_RGB_ALPHA, 16}},
        {"grey 16 bits", {PNG_COLOR_TYPE_GRAY, 16}},
        {"interlaced rgba", {PNG_COLOR_TYPE_RGB_ALPHA, 8, true}},
        {"interlaced palette", {PNG_COLOR_TYPE_PALETTE, 2, true}},
        {"gamma 0.45", {PNG_COLOR_TYPE_RGB, 8, false, 0.45455}},
        {"gamma 1.0 rgba", {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = WritePng(c.layout);
        const QImage expected = DecodeWithQtReader(bytes);
        // If Qt could not read the file, there would be no reference to compare against, so the
        // case stops here.
        ASSERT_FALSE(expected.isNull());
        const QImage decoded = DecodePng(QByteArray::fromStdString(bytes), "x.png");
        EXPECT_EQ(decoded.format(), expected.format());
        // The pixel loop below relies on the sizes matching, so a size mismatch ends the case.
        ASSERT_EQ(decoded.size(), expected.size());
        // Counting the differing pixels reports one failure instead of up to 851 (37 × 23).
        int differing = 0;
        for (int y = 0; y < decoded.height(); ++y)
            for (int x = 0; x < decoded.width(); ++x)
                differing += decoded.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

// A file cut anywhere, even after the image data, is refused.
TEST(DecodePngTest, RefusesEveryCutFile)
{
    // Each cut must fail. Length 0 is an empty file, 7 ends inside the 8-byte signature, and 8 is
    // the signature alone. Length 40 ends in the first chunk after IHDR, whose 8-byte signature
    // plus 25-byte IHDR chunk take 33 bytes. IEND is always 12 bytes, so size − 13 ends inside the
    // CRC of the chunk before IEND, and size − 1 cuts only IEND's CRC.
    const std::string bytes = WritePng({PNG_COLOR_TYPE_RGB_ALPHA, 8, true});
    for (size_t length : {size_t(0), size_t(7), size_t(8), size_t(40), bytes.size() / 2,
                          bytes.size() - 13, bytes.size() - 1}) {
        SCOPED_TRACE(length);
        EXPECT_THROW(DecodePng(QByteArray::fromStdString(bytes.substr(0, length)), "x.png"),
                     PictureError);
    }
}
