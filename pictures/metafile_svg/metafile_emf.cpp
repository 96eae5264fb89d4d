// Enhanced metafiles: a header record that states the drawing's frame and its reference device,
// then records of (type, size) each, up to an end-of-file record.

#include "picture_value/picture_limits.h"
#include "pictures/metafile_svg/metafile_parts.h"

#include <emf2svg.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t kHeaderRecord = 1;
constexpr uint32_t kEndOfFileRecord = 14;
constexpr uint32_t kCreateFontRecord = 82;      // EMR_EXTCREATEFONTINDIRECTW
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr qsizetype kHeaderMinimum = 88;

uint32_t U32(const QByteArray& bytes, qsizetype at)
{
    return ReadLittleEndian(bytes, at, 4);
}

int64_t I32(const QByteArray& bytes, qsizetype at)
{
    return static_cast<int32_t>(U32(bytes, at));
}

// The reference device's resolution in dots per inch (its size in pixels over its size in
// millimetres); 96 when the header does not say.
double DeviceDotsPerInch(const QByteArray& bytes, qsizetype pixelsAt, qsizetype millimetresAt)
{
    const double pixels = static_cast<double>(I32(bytes, pixelsAt));
    const double millimetres = static_cast<double>(I32(bytes, millimetresAt));
    if (pixels <= 0 || millimetres <= 0)
        return kMetafileDotsPerInch;
    return pixels * 25.4 / millimetres;
}

}  // namespace

MetafileProblem CheckEmfRecords(const QByteArray& bytes)
{
    if (bytes.size() < kHeaderMinimum || U32(bytes, 0) != kHeaderRecord ||
        U32(bytes, 40) != kEmfSignature)
        return MetafileProblem::NotValid;
    qsizetype at = 0;
    while (at + 8 <= bytes.size()) {
        const uint32_t type = U32(bytes, at);
        const uint32_t size = U32(bytes, at + 4);
        if (size > static_cast<uint64_t>(bytes.size() - at))
            return MetafileProblem::Truncated;
        if (size < 8 || size % 4 != 0)
            return MetafileProblem::Damaged;
        if (type == kEndOfFileRecord)
            return MetafileProblem::None;
        at += size;
    }
    return MetafileProblem::Truncated;
}

QStringList EmfFaceNames(const QByteArray& bytes)
{
    // The face name: 32 UTF-16 characters at the end of the record's LOGFONTW, to the first zero.
    constexpr qsizetype kFaceAt = 40, kFaceCharacters = 32;
    QStringList faces;
    if (CheckEmfRecords(bytes) != MetafileProblem::None)
        return faces;
    for (qsizetype at = 0; at + 8 <= bytes.size(); at += U32(bytes, at + 4)) {
        const uint32_t type = U32(bytes, at);
        if (type == kEndOfFileRecord)
            break;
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
    double width = std::round(frameWidth * kMetafileDotsPerInch / 2540.0);
    double height = std::round(frameHeight * kMetafileDotsPerInch / 2540.0);
    if (width <= 0 || height <= 0) {
        const bool hasDevice = U32(bytes, 4) >= kHeaderMinimum;
        const double xDpi = hasDevice ? DeviceDotsPerInch(bytes, 72, 80) : kMetafileDotsPerInch;
        const double yDpi = hasDevice ? DeviceDotsPerInch(bytes, 76, 84) : kMetafileDotsPerInch;
        width = std::round(static_cast<double>(I32(bytes, 16) - I32(bytes, 8) + 1) *
                           kMetafileDotsPerInch / xDpi);
        height = std::round(static_cast<double>(I32(bytes, 20) - I32(bytes, 12) + 1) *
                            kMetafileDotsPerInch / yDpi);
    }
    // Out-of-range claims become an empty or huge size that the caller's size check refuses.
    const auto clampSide = [](double side) {
        return static_cast<int>(std::clamp(side, 0.0, double(kMaxPictureSide) + 1));
    };
    return QSize(clampSide(width), clampSide(height));
}

MetafileDrawing ConvertEmf(const QByteArray& bytes)
{
    MetafileDrawing drawing;
    drawing.problem = CheckEmfRecords(bytes);
    if (drawing.problem != MetafileProblem::None)
        return drawing;
    drawing.size = EmfNaturalSize(bytes);
    if (!FitsPictureLimits(drawing.size.width(), drawing.size.height()))
        return drawing;  // the caller names the size it refuses

    char nameSpace[] = "";
    generatorOptions options{};
    options.nameSpace = nameSpace;
    options.svgDelimiter = true;
    options.emfplus = true;
    options.imgWidth = drawing.size.width();
    options.imgHeight = drawing.size.height();
    QByteArray input = bytes;  // the converter takes a mutable buffer
    char* svg = nullptr;
    size_t svgLength = 0;
    const int converted =
        emf2svg(input.data(), static_cast<size_t>(input.size()), &svg, &svgLength, &options);
    drawing.svg = QByteArray(svg, svg ? static_cast<qsizetype>(svgLength) : 0);
    std::free(svg);
    if (!converted || drawing.svg.isEmpty())
        drawing.problem = MetafileProblem::ConverterFailed;
    return drawing;
}
