// Old-style metafiles converted to SVG by libwmf.

#include "picture_value/picture_limits.h"
#include "pictures/metafile_svg/metafile_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <libwmf/api.h>
#include <libwmf/font.h>
#include <libwmf/svg.h>

namespace {

// libwmf's device space for a window in the (an)isotropic modes, until the records set a
// viewport of their own.
constexpr double kLibwmfViewport = 1024.0;

// The drawing's frame in libwmf's device units, and its natural size in pixels; nullopt when
// libwmf's own scan is to decide both.
struct Frame {
    wmfD_Rect box{};
    QSizeF size;
};

// libwmf's device units: in the (an)isotropic modes the window maps onto the viewport (1024
// square unless the records set one), so a drawing that sets a window with its extent is framed
// by that window; otherwise a placeable header's bounds, in points from the drawing's top left
// corner, frame it.
std::optional<Frame> DrawingFrame(const QByteArray& bytes, const WmfLayout& layout)
{
    const std::optional<WmfFrame> shared = WmfDrawingFrame(bytes, layout);
    if (!shared)
        return std::nullopt;
    Frame frame;
    frame.size = shared->natural;
    if (shared->windowed) {
        const QPointF viewport =
            layout.viewportExtent.value_or(QPointF(kLibwmfViewport, kLibwmfViewport));
        const QPointF origin = layout.viewportOrigin.value_or(QPointF());
        frame.box.TL.x = float(std::min(-origin.x(), viewport.x() - origin.x()));
        frame.box.TL.y = float(std::min(-origin.y(), viewport.y() - origin.y()));
        frame.box.BR.x = float(std::max(-origin.x(), viewport.x() - origin.x()));
        frame.box.BR.y = float(std::max(-origin.y(), viewport.y() - origin.y()));
        return frame;
    }
    const WmfPlacement& placement = *shared->placement;
    frame.box.BR.x = static_cast<float>(std::abs(placement.right - placement.left) * 72.0 /
                                        placement.unitsPerInch);
    frame.box.BR.y = static_cast<float>(std::abs(placement.bottom - placement.top) * 72.0 /
                                        placement.unitsPerInch);
    return frame;
}

MetafileProblem ProblemOf(wmf_error_t error)
{
    switch (error) {
    case wmf_E_None:
        return MetafileProblem::None;
    case wmf_E_InsMem:
        return MetafileProblem::OutOfMemory;
    case wmf_E_EOF:
        return MetafileProblem::Truncated;
    case wmf_E_BadFormat:
        return MetafileProblem::Damaged;
    default:
        return MetafileProblem::ConverterFailed;
    }
}

// An in-memory stream for libwmf's SVG output, which it writes line by line.
struct MemoryStream {
    QByteArray bytes;
    wmfStream stream{this, &MemoryStream::Append, &MemoryStream::Rewind};

    static int Append(char* text, void* context)
    {
        static_cast<MemoryStream*>(context)->bytes.append(text);
        return 0;
    }
    static int Rewind(void* context)
    {
        static_cast<MemoryStream*>(context)->bytes.clear();
        return 0;
    }
};

// The font faces every font name of a drawing maps to in the end: libwmf's standard families
// in each style. Loaded while files can still be read.
void PreloadStandardFaces(wmfAPI* api)
{
    for (const char* family : {"Times", "Helvetica", "Courier", "Symbol"}) {
        for (int style = 0; style < 4; ++style) {
            wmfFont font{};
            char name[32];
            std::snprintf(name, sizeof name, "%s", family);
            font.lfFaceName = name;
            font.lfItalic = style & 1;
            font.lfWeight = (style & 2) ? 700 : 400;
            wmf_ipa_font_map(api, &font);
            api->err = wmf_E_None;  // a family missing on this system is not the drawing's fault
        }
    }
}

// Maps a font as libwmf does; a face that was not loaded before the process was closed to files
// falls back to the preloaded face of the same style rather than failing the drawing.
void MapFontFromLoadedFaces(wmfAPI* api, wmfFont* font)
{
    const wmf_error_t before = api->err;
    wmf_ipa_font_map(api, font);
    if (WMF_FONT_FTFACE(font) == nullptr && font) {
        char fallback[] = "Times";
        char* name = font->lfFaceName;
        font->lfFaceName = fallback;
        api->err = before;
        wmf_ipa_font_map(api, font);
        font->lfFaceName = name;
    }
    api->err = before;
}

}  // namespace

WmfConverter::WmfConverter(bool preloadFonts)
{
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api_, flags, &options) != wmf_E_None) {
        if (api_)
            wmf_api_destroy(api_);
        api_ = nullptr;
        return;
    }
    if (preloadFonts)
        PreloadStandardFaces(api_);
    wmf_ipa_font_map_set(api_, MapFontFromLoadedFaces);
}

WmfConverter::~WmfConverter()
{
    // Frees all libwmf memory, the output stream's included: closing a FILE stream with
    // wmf_stream_destroy writes through a null pointer.
    if (api_)
        wmf_api_destroy(api_);
}

MetafileDrawing WmfConverter::convert(const QByteArray& bytes)
{
    MetafileDrawing drawing;
    WmfLayout layout;
    drawing.problem = WalkWmfRecords(bytes, &layout);
    if (drawing.problem != MetafileProblem::None)
        return drawing;
    if (!api_) {
        drawing.problem = MetafileProblem::ConverterFailed;
        return drawing;
    }
    QByteArray input = bytes;  // libwmf reads from a mutable buffer
    wmf_error_t error = wmf_mem_open(api_, reinterpret_cast<unsigned char*>(input.data()),
                                     static_cast<long>(input.size()));
    wmfD_Rect bounds{};
    if (error == wmf_E_None)
        error = wmf_scan(api_, 0, &bounds);
    unsigned int width = 0, height = 0;
    if (error == wmf_E_None)
        error = wmf_display_size(api_, &width, &height, kMetafileDotsPerInch, kMetafileDotsPerInch);
    drawing.problem = ProblemOf(error);
    if (drawing.problem != MetafileProblem::None)
        return drawing;
    const std::optional<Frame> frame = DrawingFrame(bytes, layout);
    drawing.size = frame ? frame->size.toSize()
                         : QSize(int(std::min(width, 1u << 30)), int(std::min(height, 1u << 30)));
    if (!FitsPictureLimits(drawing.size.width(), drawing.size.height()))
        return drawing;  // the caller names the size it refuses

    MemoryStream output;
    wmf_svg_t* device = WMF_SVG_GetData(api_);
    device->out = &output.stream;
    char description[] = "";
    device->Description = description;
    device->bbox = frame ? frame->box : bounds;
    device->width = static_cast<unsigned int>(drawing.size.width());
    device->height = static_cast<unsigned int>(drawing.size.height());
    error = wmf_play(api_, 0, &bounds);
    device->out = nullptr;  // the stream ends with this call
    drawing.problem = ProblemOf(error);
    if (drawing.problem == MetafileProblem::None)
        drawing.svg = output.bytes;
    return drawing;
}
