// Old-style metafiles: an optional placeable header (with the drawing's bounds and units per
// inch), a metafile header, then records of (size in 16-bit words, function) up to a record
// with function 0.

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

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr qsizetype kPlaceableHeaderBytes = 22;
constexpr qsizetype kMetaHeaderBytes = 18;
constexpr uint32_t kMinimumRecordWords = 3;

// The functions whose parameters decide where the drawing lies.
constexpr uint32_t kSetMapMode = 0x0103;
constexpr uint32_t kSetWindowOrg = 0x020B;
constexpr uint32_t kSetWindowExt = 0x020C;
constexpr uint32_t kSetViewportOrg = 0x020D;
constexpr uint32_t kSetViewportExt = 0x020E;
constexpr uint32_t kCreateFontIndirect = 0x02FB;
constexpr uint32_t kIsotropic = 7, kAnisotropic = 8;
// libwmf's device space for a window in the (an)isotropic modes, until the records set a
// viewport of their own.
constexpr double kLibwmfViewport = 1024.0;

// Named so as not to meet libwmf's U16 and U32 type macros.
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

// Where the records put the drawing: the last map mode, window and viewport they set.
struct WmfLayout {
    uint32_t mapMode = 0;
    std::optional<QPointF> windowOrigin, windowExtent, viewportOrigin, viewportExtent;
    bool text = false;
    QStringList faces;
};

// The face name of a font record: up to 32 bytes from the 18th of its parameters, to the first
// zero byte.
QString FaceName(const QByteArray& bytes, qsizetype params, qsizetype end)
{
    constexpr qsizetype kFaceAt = 18, kFaceBytes = 32;
    const qsizetype from = params + kFaceAt;
    if (from >= end)
        return {};
    QByteArray face = bytes.mid(from, std::min(kFaceBytes, end - from));
    face.truncate(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0'));
    return QString::fromLatin1(face);
}

// Walks every record, as CheckWmfRecords describes, and notes the layout on the way.
MetafileProblem WalkRecords(const QByteArray& bytes, WmfLayout* layout)
{
    qsizetype at = Placeable(bytes) ? kPlaceableHeaderBytes : 0;
    if (bytes.size() < at + kMetaHeaderBytes)
        return at > 0 ? MetafileProblem::Truncated : MetafileProblem::NotValid;
    const uint32_t type = Word(bytes, at), headerWords = Word(bytes, at + 2);
    if ((type != 1 && type != 2) || headerWords != kMetaHeaderBytes / 2)
        return MetafileProblem::NotValid;
    at += kMetaHeaderBytes;
    while (at + 6 <= bytes.size()) {
        const uint64_t recordBytes = uint64_t{DoubleWord(bytes, at)} * 2;
        const uint32_t function = Word(bytes, at + 4);
        if (recordBytes < kMinimumRecordWords * 2)
            return MetafileProblem::Damaged;
        if (recordBytes > static_cast<uint64_t>(bytes.size() - at))
            return MetafileProblem::Truncated;
        if (function == 0)
            return MetafileProblem::None;
        const qsizetype params = at + 6;
        const auto point = [&] {  // stored y first
            return QPointF(SignedWord(bytes, params + 2), SignedWord(bytes, params));
        };
        // Parameters a record too short for are left unread, as libwmf leaves them.
        const bool hasPoint = recordBytes >= 10;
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
                layout->faces.append(FaceName(bytes, params, at + qsizetype(recordBytes)));
                break;
            default:
                break;
            }
        }
        at += static_cast<qsizetype>(recordBytes);
    }
    return MetafileProblem::Truncated;
}

// The drawing's frame in libwmf's device units, and its natural size in pixels; nullopt when
// libwmf's own scan is to decide both.
struct Frame {
    wmfD_Rect box{};
    QSizeF size;
};

// libwmf's device units: in the (an)isotropic modes the window maps onto the viewport (1024
// square unless the records set one), so a drawing that sets a window with its extent is framed
// by that window; otherwise a placeable header's bounds, in points from the drawing's top left
// corner, frame it. Without either the picture is what the records actually draw.
std::optional<Frame> DrawingFrame(const QByteArray& bytes, const WmfLayout& layout)
{
    const bool windowed = (layout.mapMode == kIsotropic || layout.mapMode == kAnisotropic) &&
                          layout.windowExtent && layout.windowExtent->x() != 0 &&
                          layout.windowExtent->y() != 0;
    const bool placeable = Placeable(bytes) && bytes.size() >= kPlaceableHeaderBytes;
    const double width = placeable ? std::abs(SignedWord(bytes, 10) - SignedWord(bytes, 6)) : 0;
    const double height = placeable ? std::abs(SignedWord(bytes, 12) - SignedWord(bytes, 8)) : 0;
    const double unitsPerInch = placeable ? Word(bytes, 14) : 0;
    const bool framed = placeable && width > 0 && height > 0 && unitsPerInch > 0;
    Frame frame;
    if (framed)
        frame.size = QSizeF(width, height) * (kMetafileDotsPerInch / unitsPerInch);
    if (windowed) {
        const QPointF viewport =
            layout.viewportExtent.value_or(QPointF(kLibwmfViewport, kLibwmfViewport));
        const QPointF origin = layout.viewportOrigin.value_or(QPointF());
        frame.box.TL.x = float(std::min(-origin.x(), viewport.x() - origin.x()));
        frame.box.TL.y = float(std::min(-origin.y(), viewport.y() - origin.y()));
        frame.box.BR.x = float(std::max(-origin.x(), viewport.x() - origin.x()));
        frame.box.BR.y = float(std::max(-origin.y(), viewport.y() - origin.y()));
        if (!framed) {
            // No physical size: the window's units taken as libwmf takes a drawing's, points
            // for small drawings and twips for large ones.
            const double w = std::abs(layout.windowExtent->x()),
                         h = std::abs(layout.windowExtent->y());
            frame.size =
                QSizeF(w, h) * (kMetafileDotsPerInch / (w * h < 1024.0 * 1024.0 ? 72.0 : 1440.0));
        }
        return frame;
    }
    if (!framed)
        return std::nullopt;
    frame.box.BR.x = static_cast<float>(width * 72.0 / unitsPerInch);
    frame.box.BR.y = static_cast<float>(height * 72.0 / unitsPerInch);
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

MetafileProblem CheckWmfRecords(const QByteArray& bytes)
{
    return WalkRecords(bytes, nullptr);
}

bool WmfHasText(const QByteArray& bytes)
{
    WmfLayout layout;
    return WalkRecords(bytes, &layout) == MetafileProblem::None && layout.text;
}

QStringList WmfFaceNames(const QByteArray& bytes)
{
    WmfLayout layout;
    WalkRecords(bytes, &layout);
    layout.faces.removeDuplicates();
    return layout.faces;
}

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
    drawing.problem = WalkRecords(bytes, &layout);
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
