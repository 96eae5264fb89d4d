/*
 * Puts the two converters behind one MetafileConverter and draws what they produce. The
 * constructor prepares by kind: for EMF it loads the character-set converters and fontconfig once
 * per process, and for WMF it opens a libwmf session that preloads fonts when the records create
 * one. convert() then turns the bytes into a MetafileDrawing holding a size, an SVG and a problem.
 * DrawMetafile sanitizes that SVG and paints it with Qt SVG onto a transparent premultiplied
 * image. RenderMetafileInProcess runs the same steps inside the calling process and turns each
 * problem into a load error through MetafileProblemText.
 */
#include "pictures/metafile_svg/metafile_svg.h"

#include "picture_value/picture_limits.h"
#include "pictures/metafile_svg/metafile_parts.h"
#include "pictures/metafile_svg/svg_sanitizer.h"
#include "platform/character_set_converters.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include <fontconfig/fontconfig.h>

namespace {

// libemf2svg converts text with the C library's character-set converters, and maps glyph-index
// text to characters through fontconfig; both are loaded here once, while files can still be
// read, and kept for the life of the process (after the worker's filter goes on nothing can be
// loaded any more).
void PrepareEmfConverter()
{
    // The once flag means repeated constructions in one process load these only the first time.
    static std::once_flag once;
    std::call_once(once, [] {
        KeepCharacterSetConvertersLoaded();
        FcInit();
    });
}

}  // namespace

struct MetafileConverter::Wmf {
    explicit Wmf(bool text) : converter(text) {}
    WmfConverter converter;
};

// A WMF session is made here, before render parses anything, and preloads fonts only when the
// records create a font.
MetafileConverter::MetafileConverter(MetafileKind kind, const QByteArray& bytes) : kind_(kind)
{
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

MetafileProblem DrawMetafile(const MetafileDrawing& drawing, QSize size, QImage* image)
{
    bool tooComplex = false;
    // Sanitizing comes first; a drawing over the sanitizer's limits is refused before Qt parses
    // it.
    const QByteArray svg = SanitizeSvg(drawing.svg, &tooComplex);
    if (tooComplex)
        return MetafileProblem::TooComplex;
    QSvgRenderer renderer(svg);
    if (svg.isEmpty() || !renderer.isValid())
        return MetafileProblem::NotDrawn;
    *image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // A null image means the pixel buffer could not be allocated for this size.
    if (image->isNull())
        return MetafileProblem::OutOfMemory;
    // The fill is needed because the new image's pixels are not initialised, and areas the SVG
    // leaves blank must stay transparent.
    image->fill(Qt::transparent);
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return MetafileProblem::None;
}

QImage RenderMetafileInProcess(const QByteArray& bytes, MetafileKind kind, const std::string& path,
                               QSize showSize)
{
    // The same record walk as the worker's, so a cut-off or inflated file is refused before
    // conversion.
    MetafileProblem problem = CheckMetafileRecords(bytes, kind);
    if (problem != MetafileProblem::None)
        ThrowLoadError(path, MetafileProblemText(problem, kind));
    MetafileConverter converter(kind, bytes);
    const MetafileDrawing drawing = converter.convert(bytes);
    if (drawing.problem != MetafileProblem::None)
        ThrowLoadError(path, MetafileProblemText(drawing.problem, kind));
    // The stated size is checked against the picture limits before any image is allocated.
    CheckPictureSize(path, drawing.size.width(), drawing.size.height());
    QImage image;
    problem = DrawMetafile(drawing, MetafileDrawnSize(drawing.size, showSize), &image);
    if (problem != MetafileProblem::None)
        ThrowLoadError(path, MetafileProblemText(problem, kind));
    return image;
}
