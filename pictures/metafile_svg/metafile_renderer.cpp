// The worker's renderer on this system: the converter's SVG, cleaned and drawn by Qt SVG.

#include "pictures/metafile_renderer.h"

#include "picture_value/picture_limits.h"
#include "pictures/metafile_svg/metafile_parts.h"
#include "pictures/metafile_svg/metafile_svg.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>

#include <vector>

namespace {

// Qt draws text only under a QGuiApplication, and reads a font face from its file the first
// time it draws with it. The worker makes an off-screen application and loads, in every style,
// the faces of the families the drawing's font records name and of the families libwmf writes
// and Qt falls back to, and the faces those fall back to for Chinese; the faces stay loaded for
// the worker's life, so drawing text later needs no file.
void PrepareDrawing(MetafileKind kind, const QByteArray& bytes)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tarnik-metafile-worker";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // lives as long as the worker
    // Text may also be drawn in a stock font, with no font record at all.
    QStringList families =
        kind == MetafileKind::Enhanced ? EmfFaceNames(bytes) : WmfFaceNames(bytes);
    families << "Times"
             << "Helvetica"
             << "Courier"
             << "Symbol"
             << "serif"
             << "sans-serif"
             << "monospace";
    static auto* const kept = new std::vector<QRawFont>;
    for (const QString& family : families) {
        for (int style = 0; style < 4; ++style) {
            QFont font(family);
            font.setItalic(style & 1);
            font.setBold(style & 2);
            font.setPixelSize(16);
            kept->push_back(QRawFont::fromFont(font));
            kept->push_back(QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese));
        }
    }
}

}  // namespace

// libemf2svg and libwmf are C parsers with a history of faults: never run unguarded.
const bool kRendererNeedsClosedWorker = true;

struct MetafileRenderer::State {
    State(MetafileKind kind, const QByteArray& bytes) : converter(kind, bytes) {}
    MetafileConverter converter;
};

MetafileRenderer::MetafileRenderer(MetafileKind kind, const QByteArray& bytes)
    : state_(std::make_unique<State>(kind, bytes))
{
    PrepareDrawing(kind, bytes);
}

MetafileRenderer::~MetafileRenderer() = default;

MetafileProblem MetafileRenderer::render(const QByteArray& bytes, QSize showSize, QSize* natural,
                                         QImage* image)
{
    const MetafileDrawing drawing = state_->converter.convert(bytes);
    if (drawing.problem != MetafileProblem::None)
        return drawing.problem;
    *natural = drawing.size;
    if (!FitsPictureLimits(drawing.size.width(), drawing.size.height()))
        return MetafileProblem::None;
    return DrawMetafile(drawing, MetafileDrawnSize(drawing.size, showSize), image);
}
