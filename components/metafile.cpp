/*
 * Turns an EMF or WMF file into an image by checking its records, converting it to an SVG drawing
 * with a size and then painting that SVG. A MetafileConverter is built first for the file's kind.
 * For EMF, building it loads the character-set and font tables once per process. For WMF, it
 * creates a converter configured by whether the bytes hold text. convert then yields a
 * MetafileDrawing, and RenderMetafileDrawing turns its problem code into an error or its sanitized
 * SVG into pixels.
 */
#include "components/metafile.h"

#include "components/metafile_parts.h"
#include "components/picture_limits.h"
#include "components/svg_sanitizer.h"

#include <QPainter>
#include <QSvgRenderer>

#include <mutex>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <iconv.h>

namespace {

// libemf2svg converts text with iconv, whose tables glibc loads from files on first use, and maps
// glyph-index text to characters through fontconfig; both are loaded here once, while files can
// still be read, and kept for the life of the process.
void PrepareEmfConverter()
{
    static std::once_flag once;
    // The converters stay open for the worker's life: glibc keeps a loaded table only while a
    // converter uses it, and after the filter goes on nothing can be loaded any more.
    static auto* const kept = new std::vector<iconv_t>;
    std::call_once(once, [] {
        for (const char* from : {"UTF-16LE", "UTF-32LE", "LATIN1"}) {
            kept->push_back(iconv_open("UTF-8", from));
            kept->push_back(iconv_open(from, "UTF-8"));
        }
        kept->push_back(iconv_open("LATIN1//TRANSLIT", "UTF-8"));
        FcInit();
    });
}

}  // namespace

// Built only for WMF; for EMF wmf_ stays null and convert never reaches it.
struct MetafileConverter::Wmf {
    explicit Wmf(bool text) : converter(text) {}
    WmfConverter converter;
};

std::string MetafileProblemText(MetafileProblem problem, MetafileKind kind)
{
    // Every kind other than Enhanced is named WMF in messages.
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
    case MetafileProblem::Unsafe:
        return "the " + name + " converter could not be shut off from other files";
    case MetafileProblem::ConverterFailed:
        // Falls to the generic message below, which also catches any value outside the enum.
        break;
    }
    return "the " + name + " drawing could not be converted";
}

MetafileProblem CheckMetafileRecords(const QByteArray& bytes, MetafileKind kind)
{
    return kind == MetafileKind::Enhanced ? CheckEmfRecords(bytes) : CheckWmfRecords(bytes);
}

MetafileConverter::MetafileConverter(MetafileKind kind, const QByteArray& bytes) : kind_(kind)
{
    // The WMF converter is set up from these bytes, so convert should be given the same bytes.
    if (kind == MetafileKind::Enhanced)
        PrepareEmfConverter();
    else
        wmf_ = std::make_unique<Wmf>(WmfHasText(bytes));
}

MetafileConverter::~MetafileConverter() = default;

MetafileDrawing MetafileConverter::convert(const QByteArray& bytes)
{
    return kind_ == MetafileKind::Enhanced ? ConvertEmf(bytes) : wmf_->converter.convert(bytes);
}

QImage RenderMetafileDrawing(const MetafileDrawing& drawing, MetafileKind kind,
                             const std::string& path)
{
    // A conversion problem is reported before the size is looked at, since its size may be
    // meaningless.
    if (drawing.problem != MetafileProblem::None)
        ThrowLoadError(path, MetafileProblemText(drawing.problem, kind));
    const QSize size = drawing.size;
    // Checked before the image is allocated, so an oversized drawing fails with a message rather
    // than an allocation.
    CheckPictureSize(path, size.width(), size.height());
    bool tooComplex = false;
    const QByteArray svg = SanitizeSvg(drawing.svg, &tooComplex);
    if (tooComplex)
        ThrowLoadError(path, "the drawing is too complex to show");
    QSvgRenderer renderer(svg);
    if (svg.isEmpty() || !renderer.isValid())
        ThrowLoadError(path, "the drawing could not be rendered");
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A null image here means the pixel buffer could not be allocated.
    if (image.isNull())
        ThrowLoadError(path, "not enough memory for the picture");
    // The new image's pixels are not set; filling keeps undrawn areas clear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The SVG is scaled to fill the whole image, whatever its own view box.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QImage RenderMetafileInProcess(const QByteArray& bytes, MetafileKind kind, const std::string& path)
{
    const MetafileProblem problem = CheckMetafileRecords(bytes, kind);
    if (problem != MetafileProblem::None)
        ThrowLoadError(path, MetafileProblemText(problem, kind));
    MetafileConverter converter(kind, bytes);
    return RenderMetafileDrawing(converter.convert(bytes), kind, path);
}
