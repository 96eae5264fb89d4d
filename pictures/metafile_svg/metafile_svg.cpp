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

QSize MetafileDrawnSize(QSize natural, QSize showSize)
{
    if (natural.isEmpty())
        return natural;
    double scale = 1.0;
    if (showSize.isValid() && !showSize.isEmpty())
        scale = std::min(1.0, std::max(double(showSize.width()) / natural.width(),
                                       double(showSize.height()) / natural.height()));
    const double longest = std::max(natural.width(), natural.height()) * scale;
    if (longest > kMaxMetafileDrawnSide)
        scale *= kMaxMetafileDrawnSide / longest;
    const auto side = [scale](int length) {
        return std::clamp(int(std::lround(length * scale)), 1, kMaxMetafileDrawnSide);
    };
    return QSize(side(natural.width()), side(natural.height()));
}

MetafileProblem DrawMetafile(const MetafileDrawing& drawing, QSize size, QImage* image)
{
    bool tooComplex = false;
    const QByteArray svg = SanitizeSvg(drawing.svg, &tooComplex);
    if (tooComplex)
        return MetafileProblem::TooComplex;
    QSvgRenderer renderer(svg);
    if (svg.isEmpty() || !renderer.isValid())
        return MetafileProblem::NotDrawn;
    *image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (image->isNull())
        return MetafileProblem::OutOfMemory;
    image->fill(Qt::transparent);
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return MetafileProblem::None;
}

QImage RenderMetafileInProcess(const QByteArray& bytes, MetafileKind kind, const std::string& path,
                               QSize showSize)
{
    MetafileProblem problem = CheckMetafileRecords(bytes, kind);
    if (problem != MetafileProblem::None)
        ThrowLoadError(path, MetafileProblemText(problem, kind));
    MetafileConverter converter(kind, bytes);
    const MetafileDrawing drawing = converter.convert(bytes);
    if (drawing.problem != MetafileProblem::None)
        ThrowLoadError(path, MetafileProblemText(drawing.problem, kind));
    CheckPictureSize(path, drawing.size.width(), drawing.size.height());
    QImage image;
    problem = DrawMetafile(drawing, MetafileDrawnSize(drawing.size, showSize), &image);
    if (problem != MetafileProblem::None)
        ThrowLoadError(path, MetafileProblemText(problem, kind));
    return image;
}
