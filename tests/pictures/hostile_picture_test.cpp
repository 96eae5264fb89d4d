// Small files that claim huge pictures, or make a decoder work or allocate without end: each is
// loaded in a child process of its own, so that a fault cannot take the test down, and must be
// refused or shown within a bound of time and memory.

#include "pictures/picture_loader.h"
#include "support/image_bytes.h"
#include "support/metafile_bytes.h"
#include "support/metafile_route.h"
#include "support/resource_child.h"
#include "support/temp_dir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void PutBigEndian(std::string& out, uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string PngChunk(const std::string& type, const std::string& data, uint32_t claimedLength)
{
    std::string out;
    PutBigEndian(out, claimedLength);
    out += type + data;
    PutBigEndian(out, Crc32(type + data));
    return out;
}

// A valid PNG of width × height grey pixels (one IDAT of all-zero rows, stored uncompressed in
// a zlib stream) followed by `after` before IEND.
std::string SmallPng(uint32_t width, uint32_t height, const std::string& after = "")
{
    std::string header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5);
    const std::string raw(size_t(height) * (width + 1), '\0');
    std::string zlib = "\x78\x01";
    for (size_t at = 0; at < raw.size(); at += 65535) {  // stored blocks of at most 64 KB
        const size_t length = std::min<size_t>(65535, raw.size() - at);
        zlib.push_back(at + length == raw.size() ? 1 : 0);
        PutLittleEndian(zlib, uint32_t(length), 2);
        PutLittleEndian(zlib, uint32_t(~length & 0xFFFF), 2);
        zlib += raw.substr(at, length);
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(zlib, b << 16 | a);
    std::string out = "\x89PNG\r\n\x1a\n";
    out += PngChunk("IHDR", header, 13) + PngChunk("IDAT", zlib, uint32_t(zlib.size())) + after;
    return out + PngChunk("IEND", "", 0);
}

// A bitmap header claiming width × height pixels, followed by `data` as its pixel data.
std::string Bitmap(int32_t width, int32_t height, int bits, uint32_t compression,
                   const std::string& data)
{
    std::string out = "BM";
    PutLittleEndian(out, uint32_t(54 + data.size()), 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 54 + (bits <= 8 ? 1024 : 0), 4);
    for (uint32_t field : {40u, uint32_t(width), uint32_t(height)})
        PutLittleEndian(out, field, 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, uint32_t(bits), 2);
    PutLittleEndian(out, compression, 4);
    PutLittleEndian(out, uint32_t(data.size()), 4);
    for (int i = 0; i < 4; ++i)
        PutLittleEndian(out, 0, 4);
    if (bits <= 8)
        out += std::string(1024, '\x40');
    return out + data;
}

// A GIF whose logical screen claims width × height, holding a 1 × 1 picture.
std::string GifClaiming(uint16_t width, uint16_t height)
{
    std::string out = "GIF89a";
    PutLittleEndian(out, width, 2);
    PutLittleEndian(out, height, 2);
    out += std::string("\x80\x00\x00", 3) + std::string("\xFF\x00\x00\x00\x00\xFF", 6);
    out += std::string("\x2C\0\0\0\0\x01\0\x01\0\0", 10);
    out += std::string("\x02\x02\x44\x01\x00\x3B", 6);
    return out;
}

// An icon whose one image is the given PNG.
std::string IconWithPng(const std::string& png)
{
    std::string out;
    for (uint32_t word : {0u, 1u, 1u})
        PutLittleEndian(out, word, 2);
    out += std::string("\x10\x10\x00\x00\x01\x00\x20\x00", 8);
    PutLittleEndian(out, uint32_t(png.size()), 4);
    PutLittleEndian(out, 22, 4);
    return out + png;
}

// A JPEG marker segment: the marker and its body after the length.
std::string JpegSegment(char marker, const std::string& body)
{
    std::string out = {'\xFF', marker, char((body.size() + 2) >> 8),
                       char((body.size() + 2) & 0xFF)};
    return out + body;
}

// The start of a JPEG of width × height pixels up to its frame header: grey (one component) or
// colour (three, the first sampled twice as densely), baseline or progressive.
std::string JpegFrame(uint16_t width, uint16_t height, bool colour, bool progressive)
{
    std::string frame = {8,
                         char(height >> 8),
                         char(height & 0xFF),
                         char(width >> 8),
                         char(width & 0xFF),
                         char(colour ? 3 : 1)};
    frame += colour ? std::string("\x01\x22\x00\x02\x11\x00\x03\x11\x00", 9)
                    : std::string("\x01\x11\x00", 3);
    return "\xFF\xD8" + JpegSegment('\xDB', std::string(1, '\0') + std::string(64, '\x01')) +
           JpegSegment(progressive ? '\xC2' : '\xC0', frame);
}

// A JPEG of 100 megapixels whose only scan has no data at all: libjpeg fills the picture with grey
// and warns; a progressive one first sets aside its coefficients, 300 MB.
std::string JpegWithoutData(bool progressive)
{
    const std::string scan = progressive
                                 ? std::string("\x03\x01\x00\x02\x00\x03\x00\x00\x00\x00", 10)
                                 : std::string("\x01\x01\x00\x00\x3F\x00", 6);
    // A progressive scan needs its DC table defined (a baseline one falls back to the standard).
    std::string dcTable = {'\x00', 1};
    dcTable += std::string(16, '\0');
    const std::string tables = progressive ? JpegSegment('\xC4', dcTable) : std::string();
    return JpegFrame(10'000, 10'000, progressive, progressive) + tables +
           JpegSegment('\xDA', scan) + "\xFF\xD9";
}

// A progressive grey JPEG of `scans` scans, each over the AC band of every block of the picture,
// in a hundred bytes: every block is an end of band, in runs of 32767 blocks.
std::string ManyScanJpeg(uint16_t side, int scans)
{
    // One Huffman code, a single 0 bit, for the symbol of a run of 2^14 + 14 bits more.
    std::string table = {'\x10', 1};
    table += std::string(15, '\0') + "\xE0";
    std::string out = JpegFrame(side, side, false, true) + JpegSegment('\xC4', table);
    const uint64_t blocks = uint64_t((side + 7) / 8) * ((side + 7) / 8);
    std::string data;
    uint32_t bits = 0;
    int count = 0;
    const auto put = [&](uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) {
            bits = bits << 1 | ((value >> i) & 1);
            if (++count == 8) {
                data.push_back(char(bits));
                if (bits == 0xFF)
                    data.push_back('\0');
                bits = 0;
                count = 0;
            }
        }
    };
    for (uint64_t run = 0; run < blocks; run += 32767)
        put(0x3FFF, 15);  // the code, then 16383 more than 2^14
    while (count != 0)
        put(1, 1);
    for (int i = 0; i < scans; ++i)
        out += JpegSegment('\xDA', std::string("\x01\x01\x00\x01\x3F\x00", 6)) + data;
    return out + "\xFF\xD9";
}

// Loads the picture in a copy of the test process with a gigabyte of room beyond its use, and
// says what happened there: 'R' refused, 'L' loaded, 'X' another exception.
ResourceOutcome LoadInChild(const std::string& path, int secondsAllowed)
{
    return RunWithResourceBounds(
        [&] {
            try {
                LoadPicture(path, QSize(1920, 1080));
                return std::string("L");
            } catch (const PictureError& error) {
                std::fprintf(stderr, "%s\n", error.what());  // why, for a case that fails
                return std::string("R");
            } catch (...) {
                return std::string("X");
            }
        },
        1024, std::chrono::seconds(secondsAllowed));
}

}  // namespace

TEST(HostilePictureTest, EachIsRefusedOrShownWithinBounds)
{
    TempDir dir;
    // A PNG with a text chunk after its image data that claims 1.5 GB.
    std::string textAfterData = SmallPng(16, 16);
    textAfterData.insert(textAfterData.size() - 12, PngChunk("tEXt", "Comment", 1500u << 20));
    // 100 megapixels in runs of 255 pixels: real data, but only JPEG and PNG shrink while read.
    std::string runs;
    for (int row = 0; row < 10'000; ++row) {
        for (int run = 0; run < 39; ++run)
            runs += std::string("\xFF\x01", 2);
        runs += std::string("\x37\x01\x00\x00", 4);
    }
    std::string rle8(1000, '\0');
    rle8[0] = '\xFF';  // a run of 255 pixels, then end of line after end of line
    struct Case {
        const char* name;
        std::string bytes;
        char result;  // 'R' refused, 'L' shown, '*' either (a real picture near the time allowed)
    };
    const std::vector<Case> cases = {
        {"strip.bmp", Bitmap(1, 82'000'000, 24, 0, std::string(65, '\0')), 'R'},
        {"rle-strip.bmp", Bitmap(1, 119'000'000, 8, 1, rle8), 'R'},
        {"rle-square.bmp", Bitmap(10'000, 10'000, 8, 1, rle8), 'R'},
        {"text-after-data.png", textAfterData, 'R'},
        {"short-data.png", SmallPng(10'000, 10'000).substr(0, 300) + PngChunk("IEND", "", 0), 'R'},
        {"forged-size.png",
         [] {
             std::string png = SmallPng(4, 4);
             png[16] = '\x00', png[17] = '\x00', png[18] = '\x27', png[19] = '\x10';
             png[20] = '\x00', png[21] = '\x00', png[22] = '\x27', png[23] = '\x10';
             return png;
         }(),
         'R'},
        {"screen.gif", GifClaiming(30'000, 3'000), 'R'},
        {"header-only.gif", std::string("GIF89a\0", 7), 'R'},  // read past its end once
        {"text-after-data.ico", IconWithPng(textAfterData), 'R'},
        {"long-line.emf", LongPolylineEmf(3'500'000), kLongPolylineResult},
        // 65,535 entries naming one 120-megapixel PNG: the image is checked and decoded once.
        {"many-entries.ico", IconOfOneImage(BlankPng(10'954, 10'954, 0, 8, false), 65'535), '*'},
        // 16 bits a sample, interlaced: shown reduced, never whole at 64 bits a pixel.
        {"interlaced-rgba16.png", BlankPng(10'954, 10'954, 6, 16, true), '*'},
        {"many-scans.jpg", ManyScanJpeg(10'954, 499), 'R'},
        {"no-data-progressive.jpg", JpegWithoutData(true), 'R'},
        {"no-data-baseline.jpg", JpegWithoutData(false), 'R'},
        {"full-rle.bmp", Bitmap(10'000, 10'000, 8, 1, runs), 'R'},
        // Drawn as the file asks, the references take hours; the worker's limits end the drawing
        // or the size drawn keeps it short.
        {"reference-tree.wmf", ReferenceTreeWmf(9), '*'},
        // 120 megapixels at its natural size; drawn only as large as the screen needs.
        {"huge-frame.wmf", QuadrantWmf(true, MapMode::None, 10950, 10950), 'L'},
        {"plain.png", SmallPng(2000, 1000), 'L'},
        {"strip-within.bmp", Bitmap(32'000, 1, 24, 0, std::string(96'000, '\0')), 'L'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        WriteFileBytes(path, c.bytes);
        const ResourceOutcome report = LoadInChild(path, 30);
        // Not an assertion: on Windows the copy that loads a later case runs this loop again up
        // to its own case, and the earlier ones, which it does not run, must let it through.
        EXPECT_TRUE(report.ended) << "the load did not end, or ended the process";
        if (!report.ended)
            continue;
        const char result = report.output.empty() ? '?' : report.output[0];
        std::printf("%-26s %c %6ld ms (%5ld ms processor) %5ld MB, worker %5ld MB\n", c.name,
                    result, report.milliseconds, report.processorMilliseconds,
                    report.growthMegabytes, report.workerPeakMegabytes);
        if (c.result == '*')
            EXPECT_TRUE(result == 'L' || result == 'R') << result;
        else
            EXPECT_EQ(result, c.result);
        // A metafile shown was drawn by a worker, whose peak the figures must have seen (where
        // they are read only while it runs, a short worker may end unread).
        const std::string name = c.name;
        if (result == 'L' && (name.ends_with(".wmf") || name.ends_with(".emf")) &&
            !WorkerPeaksMayBeMissed()) {
            EXPECT_GT(report.workerPeakMegabytes, 0);
        }
        EXPECT_LT(report.milliseconds, 10'000);
        EXPECT_LT(report.growthMegabytes, 300) << report.growthMegabytes;
#if !defined(__SANITIZE_ADDRESS__)  // shadow memory counts as resident there
        EXPECT_LT(report.workerPeakMegabytes, 400) << report.workerPeakMegabytes;
#endif
    }
}
