// Enhanced metafiles: a header record that states the drawing's frame and its reference device,
// then records of (type, size) each, up to an end-of-file record.
// Old-style metafiles: an optional placeable header (with the drawing's bounds and units per
// inch), a metafile header, then records of (size in 16-bit words, function) up to a record
// with function 0.

#include "pictures/metafile_records.h"

#include "picture_value/picture_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t kHeaderRecord = 1;
constexpr uint32_t kEndOfFileRecord = 14;
constexpr uint32_t kCreateFontRecord = 82;      // EMR_EXTCREATEFONTINDIRECTW
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
// The smallest header record accepted; it is also the test for whether a header is long enough to
// hold the reference-device fields at bytes 72 to 87.
constexpr qsizetype kHeaderMinimum = 88;

uint32_t U32(const QByteArray& bytes, qsizetype at)
{
    return ReadLittleEndian(bytes, at, 4);
}

// Sign-extends into 64 bits, so the difference of two 32-bit coordinates, such as right minus
// left, cannot overflow.
int64_t I32(const QByteArray& bytes, qsizetype at)
{
    return static_cast<int32_t>(U32(bytes, at));
}

// The reference device's resolution in dots per inch (its size in pixels over its size in
// millimetres); 96 when the header does not say.
double DeviceDotsPerInch(const QByteArray& bytes, qsizetype pixelsAt, qsizetype millimetresAt)
{
    // For example, 1920 pixels over 508 mm gives 1920 × 25.4 / 508 = 96 dpi. A zero or negative
    // field falls back to 96 and never divides by zero.
    const double pixels = static_cast<double>(I32(bytes, pixelsAt));
    const double millimetres = static_cast<double>(I32(bytes, millimetresAt));
    if (pixels <= 0 || millimetres <= 0)
        return kMetafileDotsPerInch;
    return pixels * 25.4 / millimetres;
}

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr qsizetype kMetaHeaderBytes = 18;
// The smallest possible record: a 32-bit size plus a 16-bit function, with no parameters.
constexpr uint32_t kMinimumRecordWords = 3;

// The functions whose parameters decide where the drawing lies.
constexpr uint32_t kSetMapMode = 0x0103;
constexpr uint32_t kSetWindowOrg = 0x020B;
constexpr uint32_t kSetWindowExt = 0x020C;
constexpr uint32_t kSetViewportOrg = 0x020D;
constexpr uint32_t kSetViewportExt = 0x020E;
constexpr uint32_t kCreateFontIndirect = 0x02FB;
constexpr uint32_t kIsotropic = 7, kAnisotropic = 8;

uint32_t Word(const QByteArray& bytes, qsizetype at)
{
    return ReadLittleEndian(bytes, at, 2);
}

int SignedWord(const QByteArray& bytes, qsizetype at)
{
    return static_cast<int16_t>(Word(bytes, at));
}

uint32_t DoubleWord(const QByteArray& bytes, qsizetype at)
{
    return ReadLittleEndian(bytes, at, 4);
}

bool Placeable(const QByteArray& bytes)
{
    return bytes.size() >= 4 && DoubleWord(bytes, 0) == kPlaceableKey;
}

// The face name of a font record: up to 32 bytes from the 18th of its parameters, to the first
// zero byte.
QString FaceName(const QByteArray& bytes, qsizetype params, qsizetype end)
{
    constexpr qsizetype kFaceAt = 18, kFaceBytes = 32;
    const qsizetype from = params + kFaceAt;
    if (from >= end)
        return {};
    // Clipped to the record's end, so a short font record yields a shorter name rather than bytes
    // from the next record. With no zero byte, all of the clipped bytes are kept.
    QByteArray face = bytes.mid(from, std::min(kFaceBytes, end - from));
    face.truncate(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0'));
    return QString::fromLatin1(face);
}

}  // namespace

std::string MetafileProblemText(MetafileProblem problem, MetafileKind kind)
{
    const std::string name = kind == MetafileKind::Enhanced ? "EMF" : "WMF";
    switch (problem) {
    case MetafileProblem::None:
        return {};
    case MetafileProblem::NotValid:
        return "not a valid " + name + " file";
    case MetafileProblem::Truncated:
        return "the file is truncated";
    case MetafileProblem::Damaged:
        return "the " + name + " records are damaged";
    case MetafileProblem::OutOfMemory:
        return "not enough memory for the drawing";
    case MetafileProblem::TooComplex:
        return "the drawing is too complex to show";
    case MetafileProblem::NotDrawn:
        return "the drawing could not be rendered";
    case MetafileProblem::Unsafe:
        return "the " + name + " converter could not be shut off from other files";
    case MetafileProblem::ConverterFailed:
        // ConverterFailed, and any value outside the listed cases, falls through to the generic
        // text after the switch.
        break;
    }
    return "the " + name + " drawing could not be converted";
}

MetafileProblem CheckMetafileRecords(const QByteArray& bytes, MetafileKind kind)
{
    return kind == MetafileKind::Enhanced ? CheckEmfRecords(bytes) : CheckWmfRecords(bytes);
}

QSize MetafileDrawnSize(QSize natural, QSize showSize)
{
    // An empty natural size is returned unchanged and is not raised to 1 pixel a side.
    if (natural.isEmpty())
        return natural;
    double scale = 1.0;
    // The larger of the two ratios is used, so the result still covers showSize, and the scale is
    // capped at 1 so it never enlarges. For example, natural 1000×500 with showSize 200×200 gives
    // max(0.2, 0.4) = 0.4, which yields 400×200.
    if (showSize.isValid() && !showSize.isEmpty())
        scale = std::min(1.0, std::max(double(showSize.width()) / natural.width(),
                                       double(showSize.height()) / natural.height()));
    const double longest = std::max(natural.width(), natural.height()) * scale;
    // For example, natural 10000×5000 with no showSize gives scale 4096 / 10000 = 0.4096, which
    // yields 4096×2048.
    if (longest > kMaxMetafileDrawnSide)
        scale *= kMaxMetafileDrawnSide / longest;
    const auto side = [scale](int length) {
        // Rounding can give 0 for a very thin side, so each side is clamped to at least 1 pixel.
        return std::clamp(int(std::lround(length * scale)), 1, kMaxMetafileDrawnSide);
    };
    return QSize(side(natural.width()), side(natural.height()));
}

MetafileProblem CheckEmfRecords(const QByteArray& bytes)
{
    // The first record must be the header record, with the signature at byte 40 of the file.
    if (bytes.size() < kHeaderMinimum || U32(bytes, 0) != kHeaderRecord ||
        U32(bytes, 40) != kEmfSignature)
        return MetafileProblem::NotValid;
    qsizetype at = 0;
    while (at + 8 <= bytes.size()) {
        const uint32_t type = U32(bytes, at);
        const uint32_t size = U32(bytes, at + 4);
        // The remaining length is compared as unsigned 64-bit; the loop condition keeps it at
        // least 8. An overlong size is reported as Truncated before any Damaged test.
        if (size > static_cast<uint64_t>(bytes.size() - at))
            return MetafileProblem::Truncated;
        // Requiring at least 8 bytes guarantees that each step moves forward, so the walk always
        // ends.
        if (size < 8 || size % 4 != 0)
            return MetafileProblem::Damaged;
        if (type == kEndOfFileRecord)
            return MetafileProblem::None;
        at += size;
    }
    // The bytes ran out before an end-of-file record was found.
    return MetafileProblem::Truncated;
}

QStringList EmfFaceNames(const QByteArray& bytes)
{
    // The face name: 32 UTF-16 characters at the end of the record's LOGFONTW, to the first zero.
    constexpr qsizetype kFaceAt = 40, kFaceCharacters = 32;
    QStringList faces;
    // The full check runs first, so every size the loop below steps by has already been proven at
    // least 8, a multiple of 4 and inside the file.
    if (CheckEmfRecords(bytes) != MetafileProblem::None)
        return faces;
    for (qsizetype at = 0; at + 8 <= bytes.size(); at += U32(bytes, at + 4)) {
        const uint32_t type = U32(bytes, at);
        if (type == kEndOfFileRecord)
            break;
        // A font record must reach the end of the face name, 40 + 64 = 104 bytes, or it is
        // skipped.
        if (type != kCreateFontRecord || U32(bytes, at + 4) < kFaceAt + 2 * kFaceCharacters)
            continue;
        QString face;
        for (qsizetype i = 0; i < kFaceCharacters; ++i) {
            const auto unit =
                static_cast<char16_t>(ReadLittleEndian(bytes, at + kFaceAt + 2 * i, 2));
            if (unit == 0)
                break;
            face.append(QChar(unit));
        }
        // Each face is kept once, in first-seen order; a face whose first unit is zero adds an
        // empty name.
        if (!faces.contains(face))
            faces.append(face);
    }
    return faces;
}

QSize EmfNaturalSize(const QByteArray& bytes)
{
    // The frame is in 0.01 mm; a writer that left it empty still states the bounds, in pixels
    // of its reference device.
    const double frameWidth = static_cast<double>(I32(bytes, 32) - I32(bytes, 24));
    const double frameHeight = static_cast<double>(I32(bytes, 36) - I32(bytes, 28));
    // 2540 hundredths of a millimetre make an inch. For example, a frame 25400 wide (10 inches)
    // becomes 960 pixels.
    double width = std::round(frameWidth * kMetafileDotsPerInch / 2540.0);
    double height = std::round(frameHeight * kMetafileDotsPerInch / 2540.0);
    if (width <= 0 || height <= 0) {
        // The header record's own size says whether it reaches the device fields; otherwise both
        // axes assume 96 dpi.
        const bool hasDevice = U32(bytes, 4) >= kHeaderMinimum;
        const double xDpi = hasDevice ? DeviceDotsPerInch(bytes, 72, 80) : kMetafileDotsPerInch;
        const double yDpi = hasDevice ? DeviceDotsPerInch(bytes, 76, 84) : kMetafileDotsPerInch;
        // Bounds are inclusive, hence the +1, and they are converted from device pixels to 96 dpi.
        // For example, bounds 0 to 199 on a 192 dpi device give 200 × 96 / 192 = 100.
        width = std::round(static_cast<double>(I32(bytes, 16) - I32(bytes, 8) + 1) *
                           kMetafileDotsPerInch / xDpi);
        height = std::round(static_cast<double>(I32(bytes, 20) - I32(bytes, 12) + 1) *
                            kMetafileDotsPerInch / yDpi);
    }
    // Out-of-range claims become an empty or huge size that the caller's size check refuses.
    const auto clampSide = [](double side) {
        // Negative sizes become 0 and large ones become kMaxPictureSide + 1; both fail the
        // caller's FitsPictureLimits.
        return static_cast<int>(std::clamp(side, 0.0, double(kMaxPictureSide) + 1));
    };
    return QSize(clampSide(width), clampSide(height));
}

MetafileProblem WalkWmfRecords(const QByteArray& bytes, WmfLayout* layout)
{
    // When the placeable header is present, the metafile header follows its 22 bytes.
    qsizetype at = Placeable(bytes) ? kPlaceableHeaderBytes : 0;
    if (bytes.size() < at + kMetaHeaderBytes)
        return at > 0 ? MetafileProblem::Truncated : MetafileProblem::NotValid;
    const uint32_t type = Word(bytes, at), headerWords = Word(bytes, at + 2);
    // The header must say type 1 or 2 and give its own length as 9 words.
    if ((type != 1 && type != 2) || headerWords != kMetaHeaderBytes / 2)
        return MetafileProblem::NotValid;
    at += kMetaHeaderBytes;
    while (at + 6 <= bytes.size()) {
        // The size is stored in 16-bit words. Widening to 64 bits before doubling keeps a huge
        // count from wrapping.
        const uint64_t recordBytes = uint64_t{DoubleWord(bytes, at)} * 2;
        const uint32_t function = Word(bytes, at + 4);
        // A size below 3 words would let the walk stall or step backwards.
        if (recordBytes < kMinimumRecordWords * 2)
            return MetafileProblem::Damaged;
        if (recordBytes > static_cast<uint64_t>(bytes.size() - at))
            return MetafileProblem::Truncated;
        // Function 0 is the end record, and it ends the walk successfully.
        if (function == 0)
            return MetafileProblem::None;
        const qsizetype params = at + 6;
        const auto point = [&] {  // stored y first
            return QPointF(SignedWord(bytes, params + 2), SignedWord(bytes, params));
        };
        // Parameters a record too short for are left unread, as the players leave them.
        const bool hasPoint = recordBytes >= 10;
        // 8 bytes give the one parameter word that SetMapMode reads; points need two words, so 10
        // bytes.
        if (layout && recordBytes >= 8) {
            switch (function) {
            case kSetMapMode:
                layout->mapMode = Word(bytes, params);
                break;
            case kSetWindowOrg:
                if (hasPoint)
                    layout->windowOrigin = point();
                break;
            case kSetWindowExt:
                if (hasPoint)
                    layout->windowExtent = point();
                break;
            case kSetViewportOrg:
                if (hasPoint)
                    layout->viewportOrigin = point();
                break;
            case kSetViewportExt:
                if (hasPoint)
                    layout->viewportExtent = point();
                break;
            case kCreateFontIndirect:
                layout->text = true;
                // Font records are noted even when their face lies outside the record, in which
                // case FaceName gives an empty name.
                layout->faces.append(FaceName(bytes, params, at + qsizetype(recordBytes)));
                break;
            default:
                break;
            }
        }
        at += static_cast<qsizetype>(recordBytes);
    }
    // No end record was reached before the bytes ran out.
    return MetafileProblem::Truncated;
}

MetafileProblem CheckWmfRecords(const QByteArray& bytes)
{
    return WalkWmfRecords(bytes, nullptr);
}

bool WmfHasText(const QByteArray& bytes)
{
    WmfLayout layout;
    // Text counts only for a file whose walk succeeds.
    return WalkWmfRecords(bytes, &layout) == MetafileProblem::None && layout.text;
}

QStringList WmfFaceNames(const QByteArray& bytes)
{
    WmfLayout layout;
    // The walk's result is ignored, so the faces are those of the records before the walk stopped,
    // even in a damaged file.
    WalkWmfRecords(bytes, &layout);
    layout.faces.removeDuplicates();
    return layout.faces;
}

std::optional<WmfPlacement> PlaceableHeader(const QByteArray& bytes)
{
    // The key alone is not enough; the full 22 bytes must be present before any field is read.
    if (!Placeable(bytes) || bytes.size() < kPlaceableHeaderBytes)
        return std::nullopt;
    WmfPlacement placement;
    placement.left = SignedWord(bytes, 6);
    placement.top = SignedWord(bytes, 8);
    placement.right = SignedWord(bytes, 10);
    placement.bottom = SignedWord(bytes, 12);
    // Unsigned, so it is never negative. A zero value later makes WmfDrawingFrame ignore the
    // placement.
    placement.unitsPerInch = int(Word(bytes, 14));
    return placement;
}

double WmfGuessedUnitsPerInch(QSizeF extent)
{
    // For example, an extent of 600×400 has area 240000, below 1048576, so 72 is used; 2000×1000
    // gives 1440.
    return extent.width() * extent.height() < 1024.0 * 1024.0 ? 72.0 : 1440.0;
}

std::optional<WmfFrame> WmfDrawingFrame(const QByteArray& bytes, const WmfLayout& layout)
{
    WmfFrame frame;
    // Only the two map modes in which the window defines the drawing count, and only with a
    // nonzero extent on both axes.
    frame.windowed = (layout.mapMode == kIsotropic || layout.mapMode == kAnisotropic) &&
                     layout.windowExtent && layout.windowExtent->x() != 0 &&
                     layout.windowExtent->y() != 0;
    const std::optional<WmfPlacement> placement = PlaceableHeader(bytes);
    const double width = placement ? std::abs(placement->right - placement->left) : 0;
    const double height = placement ? std::abs(placement->bottom - placement->top) : 0;
    // For example, left 0, right 1440 at 1440 units per inch gives 1440 × 96 / 1440 = 96 pixels
    // wide. A flipped box still gives positive sizes through abs.
    if (placement && width > 0 && height > 0 && placement->unitsPerInch > 0) {
        frame.placement = placement;
        frame.natural = QSizeF(width, height) * (kMetafileDotsPerInch / placement->unitsPerInch);
    } else if (frame.windowed) {
        // No physical size: the window's units taken as a drawing's that states none.
        const QSizeF extent(std::abs(layout.windowExtent->x()), std::abs(layout.windowExtent->y()));
        // For example, a window extent of 600×400, guessed at 72 units per inch, gives 800×533.3
        // pixels.
        frame.natural = extent * (kMetafileDotsPerInch / WmfGuessedUnitsPerInch(extent));
    } else {
        return std::nullopt;
    }
    return frame;
}
