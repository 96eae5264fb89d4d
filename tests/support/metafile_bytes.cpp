/*
 * Builds Windows metafiles as bytes for tests: WMF and EMF pictures of four coloured quadrants,
 * text drawn in Arial, a tree of text strings, and EMFs with one extra polyline. Each builder
 * first collects its records through a local record lambda, which also tracks the record count or
 * the largest record. It then writes the header from those totals in front of the records.
 * PolylineEmf starts from QuadrantEmf, splices its record in before the end-of-file record and
 * patches the header's byte total. Numbers are written little-endian through PutLittleEndian.
 */
#include "support/metafile_bytes.h"

#include <QColor>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// Writes the low `size` bytes, least significant first; higher bytes are dropped, so 0x12345 with
// size 2 gives 45 23.
void PutLittleEndian(std::string& out, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

namespace {

// A COLORREF: red in the lowest byte.
uint32_t ColourRef(QRgb colour)
{
    // For example, qRgb(255, 128, 0) becomes 0x000080FF.
    return uint32_t(qRed(colour)) | uint32_t(qGreen(colour)) << 8 | uint32_t(qBlue(colour)) << 16;
}

// The quadrant of index i (0 top left … 3 bottom right) of a width × height frame.
struct Quadrant {
    int left, top, right, bottom;
};

Quadrant QuadrantOf(int i, int width, int height)
{
    // Halves are taken with integer division: i = 3 in a 200 × 100 frame gives left 100, top 50,
    // right 200, bottom 100.
    const int left = (i % 2) * width / 2, top = (i / 2) * height / 2;
    return {left, top, left + width / 2, top + height / 2};
}

}  // namespace

std::string PlaceableWmfHeader(int width, int height, int unitsPerInch)
{
    std::string header;
    PutLittleEndian(header, 0x9AC6CDD7, 4);
    // The handle, then the bounding box 0, 0, width, height, then units per inch, each cut to 16
    // bits.
    for (int word : {0, 0, 0, width, height, unitsPerInch})
        PutLittleEndian(header, static_cast<uint16_t>(word), 2);
    PutLittleEndian(header, 0, 4);
    // The checksum is the XOR of the ten 16-bit words written so far.
    uint16_t checksum = 0;
    for (size_t i = 0; i < header.size(); i += 2)
        checksum ^= static_cast<uint16_t>(static_cast<uint8_t>(header[i]) |
                                          static_cast<uint8_t>(header[i + 1]) << 8);
    PutLittleEndian(header, checksum, 2);
    return header;
}

std::string QuadrantWmf(bool placeable, MapMode mode, int width, int height, int unitsPerInch)
{
    std::string records;
    uint32_t largestRecord = 0;
    const auto record = [&](uint16_t function, const std::vector<int>& params) {
        // Sizes are counted in 16-bit words: 4 bytes of size and 2 of function make 3, plus one
        // per parameter, so a Rectangle record is 7 words; the largest size goes into the header.
        const uint32_t words = 3 + static_cast<uint32_t>(params.size());
        largestRecord = std::max(largestRecord, words);
        PutLittleEndian(records, words, 4);
        PutLittleEndian(records, function, 2);
        for (int param : params)
            PutLittleEndian(records, static_cast<uint16_t>(param), 2);
    };
    if (mode != MapMode::None) {
        record(0x0103, {int(mode)});      // SetMapMode
        record(0x020B, {0, 0});           // SetWindowOrg (y, x)
        record(0x020C, {height, width});  // SetWindowExt (y, x)
    }
    // WMF gives each new object the lowest free slot, so the pen takes 0 and each brush takes 1,
    // which DeleteObject frees for the next quadrant's brush.
    record(0x02FA, {5, 0, 0, 0, 0});  // CreatePenIndirect: a null pen, object 0
    record(0x012D, {0});              // SelectObject
    for (int i = 0; i < 4; ++i) {
        const uint32_t colour = ColourRef(kQuadrantColours[size_t(i)]);
        const Quadrant q = QuadrantOf(i, width, height);
        // Brush style 0, the colour reference split into its low and high words, and a hatch of 0.
        record(0x02FC, {0, int(colour & 0xFFFF), int(colour >> 16), 0});  // solid brush, object 1
        record(0x012D, {1});
        record(0x041B, {q.bottom, q.right, q.top, q.left});  // Rectangle
        record(0x01F0, {1});                                 // DeleteObject
    }
    record(0x0000, {});  // end of file

    std::string out = placeable ? PlaceableWmfHeader(width, height, unitsPerInch) : "";
    // A memory metafile with a 9-word header and version 0x0300; the size that follows is in
    // words, header included.
    for (int word : {1, 9, 0x0300})
        PutLittleEndian(out, static_cast<uint16_t>(word), 2);
    PutLittleEndian(out, 9 + static_cast<uint32_t>(records.size()) / 2, 4);
    // Two object slots, one for the pen and one for the brush.
    PutLittleEndian(out, 2, 2);  // objects
    PutLittleEndian(out, largestRecord, 4);
    PutLittleEndian(out, 0, 2);
    return out + records;
}

std::string QuadrantEmf(MapMode mode, int width, int height, int deviceDpi, bool withFrame)
{
    // The device size scales the 96-dpi size, so 200 pixels at 192 dpi become 400.
    const int deviceWidth = width * deviceDpi / 96, deviceHeight = height * deviceDpi / 96;
    const bool logical = mode == MapMode::Isotropic || mode == MapMode::Anisotropic;
    // Isotropic and anisotropic pictures draw in a space ten times the requested size, mapped back
    // onto the device size by the window and viewport records; other modes draw in device units.
    const int drawWidth = logical ? width * 10 : deviceWidth;
    const int drawHeight = logical ? height * 10 : deviceHeight;

    std::string records;
    uint32_t count = 0;
    const auto record = [&](uint32_t type, const std::vector<int>& fields) {
        PutLittleEndian(records, type, 4);
        // EMF sizes are in bytes: the 8-byte type and size plus 4 per field.
        PutLittleEndian(records, 8 + 4 * static_cast<uint32_t>(fields.size()), 4);
        for (int field : fields)
            PutLittleEndian(records, static_cast<uint32_t>(field), 4);
        ++count;
    };
    if (mode != MapMode::None)
        record(17, {int(mode)});  // EMR_SETMAPMODE
    if (logical) {
        record(10, {0, 0});                       // EMR_SETWINDOWORGEX
        record(9, {drawWidth, drawHeight});       // EMR_SETWINDOWEXTEX
        record(12, {0, 0});                       // EMR_SETVIEWPORTORGEX
        record(11, {deviceWidth, deviceHeight});  // EMR_SETVIEWPORTEXTEX
    }
    // Handle 0 is the metafile itself, so the pen is 1 and the brush 2, and the header declares 3
    // handles.
    record(38, {1, 5, 0, 0, 0});  // EMR_CREATEPEN: a null pen as object 1
    record(37, {1});              // EMR_SELECTOBJECT
    for (int i = 0; i < 4; ++i) {
        const Quadrant q = QuadrantOf(i, drawWidth, drawHeight);
        record(39, {2, 0, int(ColourRef(kQuadrantColours[size_t(i)])), 0});  // solid brush
        record(37, {2});
        record(43, {q.left, q.top, q.right, q.bottom});  // EMR_RECTANGLE
        record(40, {2});                                 // EMR_DELETEOBJECT
    }
    // The end record is 20 bytes: no palette entries, their offset 16, and its own size 20.
    record(14, {0, 16, 20});  // EMR_EOF

    const uint32_t headerSize = 108;
    // The frame is in hundredths of a millimetre at 96 pixels per inch, so 96 pixels give 2540;
    // without a frame it stays zero.
    const uint32_t frameWidth = withFrame ? uint32_t(width * 2540 / 96) : 0;
    const uint32_t frameHeight = withFrame ? uint32_t(height * 2540 / 96) : 0;
    std::string header;
    // Type, header size, bounds in device pixels, frame, signature, version, total bytes, and the
    // record count with the header itself counted.
    for (uint32_t field : {1u, headerSize, 0u, 0u, uint32_t(deviceWidth - 1),
                           uint32_t(deviceHeight - 1), 0u, 0u, frameWidth, frameHeight, 0x464D4520u,
                           0x10000u, headerSize + static_cast<uint32_t>(records.size()), count + 1})
        PutLittleEndian(header, field, 4);
    PutLittleEndian(header, 3, 2);  // handles
    PutLittleEndian(header, 0, 2);
    // The reference device: 254 mm square at deviceDpi.
    const uint32_t devicePixels = uint32_t(deviceDpi) * 10;
    // Description count and offset, device size in pixels and millimetres, pixel-format and OpenGL
    // fields, then the size in micrometres.
    for (uint32_t field :
         {0u, 0u, 0u, devicePixels, devicePixels, 254u, 254u, 0u, 0u, 0u, 254000u, 254000u})
        PutLittleEndian(header, field, 4);
    return header + records;
}

std::string TextEmf(const std::u16string& text, int width, int height, int pixelHeight)
{
    std::string records;
    uint32_t count = 0;
    const auto record = [&](uint32_t type, const std::string& body) {
        PutLittleEndian(records, type, 4);
        PutLittleEndian(records, 8 + static_cast<uint32_t>(body.size()), 4);
        records += body;
        ++count;
    };
    const auto fields = [](const std::vector<int>& values) {
        std::string body;
        for (int value : values)
            PutLittleEndian(body, static_cast<uint32_t>(value), 4);
        return body;
    };
    // A white rectangle over the whole picture is drawn first, so the text has a background.
    record(39, fields({1, 0, 0x00FFFFFF, 0}));  // white brush
    record(37, fields({1}));
    record(43, fields({0, 0, width, height}));
    // EMR_EXTCREATEFONTINDIRECTW: a LOGFONTW of Arial, pixelHeight high.
    std::string font = fields({2, -pixelHeight, 0, 0, 0, 400});
    // Eight bytes of LOGFONTW flags, all zero, then 32 UTF-16 code units of face name padded with
    // zeros.
    font += std::string(8, '\0');
    const std::string face = "Arial";
    for (size_t i = 0; i < 32; ++i)
        PutLittleEndian(font, i < face.size() ? uint8_t(face[i]) : 0, 2);
    record(82, font);
    record(37, fields({2}));
    // EMR_EXTTEXTOUTW: bounds, graphics mode, scales, then the EMRTEXT with the string and its
    // advances after it.
    const int chars = static_cast<int>(text.size());
    // The string starts after the record's 8-byte head, 16 bytes of bounds, 12 of mode and scales
    // and the 40-byte EMRTEXT: 76 bytes into the record.
    const int stringOffset = 8 + 16 + 12 + 40;
    // The string is padded to a multiple of 4 bytes, so 3 characters take 6 bytes, padded to 8.
    const int stringBytes = (2 * chars + 3) / 4 * 4;
    std::string body = fields({0, 0, width, height, 1, 0x3F800000, 0x3F800000});
    // The reference point at a quarter of the pixel height, the character count, the string
    // offset, no options, an empty rectangle, then the offset of the advances after the padded
    // string.
    body += fields({pixelHeight / 4, pixelHeight / 4, chars, stringOffset, 0, 0, 0, 0, 0,
                    stringOffset + stringBytes});
    for (char16_t c : text)
        PutLittleEndian(body, c, 2);
    // The body excludes the record's 8-byte head, hence the -8 in the padded length.
    body.resize(size_t(stringOffset - 8 + stringBytes), '\0');
    // Each character advances half the pixel height.
    for (int i = 0; i < chars; ++i)
        PutLittleEndian(body, static_cast<uint32_t>(pixelHeight / 2), 4);
    record(84, body);
    record(14, fields({0, 16, 20}));

    const uint32_t headerSize = 108;
    std::string header;
    for (uint32_t field :
         {1u, headerSize, 0u, 0u, uint32_t(width - 1), uint32_t(height - 1), 0u, 0u,
          uint32_t(width * 2540 / 96), uint32_t(height * 2540 / 96), 0x464D4520u, 0x10000u,
          headerSize + static_cast<uint32_t>(records.size()), count + 1})
        PutLittleEndian(header, field, 4);
    PutLittleEndian(header, 3, 2);
    PutLittleEndian(header, 0, 2);
    // A reference device 960 pixels square over 254 mm, as QuadrantEmf has at 96 dpi.
    for (uint32_t field : {0u, 0u, 0u, 960u, 960u, 254u, 254u, 0u, 0u, 0u, 254000u, 254000u})
        PutLittleEndian(header, field, 4);
    return header + records;
}

std::string TextWmf(const std::string& text, int width, int height, int pixelHeight)
{
    return TextWmf(std::vector<std::string>{text}, width, height, pixelHeight);
}

std::string TextWmf(const std::vector<std::string>& texts, int width, int height, int pixelHeight)
{
    std::string records;
    uint32_t largestRecord = 0;
    const auto record = [&](uint16_t function, const std::string& params) {
        // Parameters of odd byte length are padded with a zero byte, so their word count rounds
        // up.
        const uint32_t words = 3 + static_cast<uint32_t>(params.size() + 1) / 2;
        largestRecord = std::max(largestRecord, words);
        PutLittleEndian(records, words, 4);
        PutLittleEndian(records, function, 2);
        records += params;
        if (params.size() % 2)
            records.push_back('\0');
    };
    const auto words = [](const std::vector<int>& values) {
        std::string params;
        for (int value : values)
            PutLittleEndian(params, static_cast<uint16_t>(value), 2);
        return params;
    };
    record(0x0103, words({8}));  // anisotropic, the usual clip-art layout
    record(0x020B, words({0, 0}));
    record(0x020C, words({height, width}));
    // Solid style with the colour reference's low and high words; the brush becomes object 0, so
    // the font below is object 1.
    record(0x02FC, words({0, 0xFFFF, 0x00FF, 0}));  // white brush, object 0
    record(0x012D, words({0}));
    record(0x041B, words({height, width, 0, 0}));
    // CreateFontIndirect: height, width, escapement, orientation, weight, then eight bytes of
    // flags and the face name. Object 1.
    std::string font = words({-pixelHeight, 0, 0, 0, 400});
    font += std::string(8, '\0');
    // The face name is padded with zeros to 32 bytes.
    font += std::string("Arial").append(32 - 5, '\0');
    record(0x02FB, font);
    record(0x012D, words({1}));
    for (const std::string& text : texts) {
        // TextOut takes the byte count, the string padded to an even length, then y and x.
        std::string textOut = words({static_cast<int>(text.size())}) + text;
        if (textOut.size() % 2)
            textOut.push_back('\0');
        textOut += words({pixelHeight / 4, pixelHeight / 4});  // y, x
        record(0x0521, textOut);
    }
    record(0x0000, "");

    // A placeable header at 96 units per inch, so the picture's units are pixels.
    std::string out = PlaceableWmfHeader(width, height, 96);
    for (int word : {1, 9, 0x0300})
        PutLittleEndian(out, static_cast<uint16_t>(word), 2);
    PutLittleEndian(out, 9 + static_cast<uint32_t>(records.size()) / 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, largestRecord, 4);
    PutLittleEndian(out, 0, 2);
    return out + records;
}

std::string ReferenceTreeWmf(int levels)
{
    std::vector<std::string> texts = {
        "</text><rect id=\"l0\" width=\"9999\" height=\"9999\"/><text>"};
    // Each level's group uses the level below five times, so level n refers through to 5^n copies
    // of the first rectangle, and 3 levels give 125; each string closes the text element it is
    // drawn in and reopens one after its markup.
    for (int level = 1; level <= levels; ++level) {
        std::string group = "</text><g id=\"l" + std::to_string(level) + "\">";
        for (int copy = 0; copy < 5; ++copy)
            group += "<use href=\"#l" + std::to_string(level - 1) + "\"/>";
        texts.push_back(group + "</g><text>");
    }
    return TextWmf(texts, 10950, 10950, 20);
}

namespace {

// The quadrants of width × height with one polyline more, its i-th point at `point(i)`.
std::string PolylineEmf(uint32_t points, int width, int height,
                        const std::function<std::pair<uint32_t, uint32_t>(uint32_t)>& point)
{
    std::string emf = QuadrantEmf(MapMode::Text, width, height);
    // QuadrantEmf ends with the 20-byte end record, so the new record goes just before it.
    const size_t end = emf.size() - 20;  // before EMR_EOF
    std::string record;
    PutLittleEndian(record, 87, 4);  // EMR_POLYLINE16
    // 8 bytes of type and size, 16 of bounds, 4 of count, and 4 per point for its two 16-bit
    // coordinates.
    PutLittleEndian(record, 28 + 4 * points, 4);
    for (uint32_t field : {0u, 0u, uint32_t(width - 1), uint32_t(height - 1), points})
        PutLittleEndian(record, field, 4);
    for (uint32_t i = 0; i < points; ++i) {
        const auto [x, y] = point(i);
        PutLittleEndian(record, x, 2);
        PutLittleEndian(record, y, 2);
    }
    emf.insert(end, record);
    const uint32_t total = uint32_t(emf.size());
    // The header's total byte count sits 48 bytes in, as its thirteenth 32-bit field, and is
    // rewritten for the larger file.
    for (int i = 0; i < 4; ++i)
        emf[48 + size_t(i)] = static_cast<char>((total >> (8 * i)) & 0xFF);
    return emf;
}

}  // namespace

std::string LongPolylineEmf(uint32_t points)
{
    // Points wrap inside the 200 × 100 picture: point 30 lies at (10, 90).
    return PolylineEmf(points, 200, 100,
                       [](uint32_t i) { return std::pair((i * 7) % 200, (i * 13) % 100); });
}

std::string FrameCrossingPolylineEmf(uint32_t points, int width, int height)
{
    // Odd points lie on the right edge and even points on the left, so every segment crosses the
    // whole width.
    return PolylineEmf(points, width, height, [&](uint32_t i) {
        return std::pair(i % 2 ? uint32_t(width - 1) : 0u, (i * 13) % uint32_t(height));
    });
}
