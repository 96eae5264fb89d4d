// The worker's renderer on Windows: the system's own metafile playback (GDI). An enhanced
// metafile plays onto the picture through its frame (one taken from its bounds when its header
// states none). An old-style one framed by its placeable header or its window, as
// metafile_records.h decides, plays with that window mapped onto the picture; one without a frame
// is recorded as an enhanced one first, whose bounds are where it draws. Each plays into a 32-bit
// picture of the drawn size twice, over black and over white, which gives the transparency GDI
// itself does not keep.

#include "pictures/metafile_renderer.h"

#include "picture_value/picture_limits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include <windows.h>

// The parser is the system's own, which every Windows program that shows a metafile runs in its
// own process: the worker is there so that a fault or an endless drawing costs only the picture
// (its job bounds memory and time), and it closes itself as far as the system allows.
const bool kRendererNeedsClosedWorker = false;

namespace {

// Owns an enhanced metafile.
struct Emf {
    HENHMETAFILE handle = nullptr;
    explicit Emf(HENHMETAFILE made) : handle(made) {}
    Emf(const Emf&) = delete;
    Emf& operator=(const Emf&) = delete;
    ~Emf()
    {
        if (handle)
            DeleteEnhMetaFile(handle);
    }
};

// The records after a placeable header: what the system's calls read.
QByteArray WmfRecords(const QByteArray& bytes)
{
    return PlaceableHeader(bytes) ? bytes.mid(kPlaceableHeaderBytes) : bytes;
}

// An old-style metafile as the system holds one.
struct Wmf {
    HMETAFILE handle = nullptr;
    explicit Wmf(const QByteArray& records)
        : handle(SetMetaFileBitsEx(UINT(records.size()),
                                   reinterpret_cast<const BYTE*>(records.constData())))
    {}
    Wmf(const Wmf&) = delete;
    Wmf& operator=(const Wmf&) = delete;
    ~Wmf()
    {
        if (handle)
            DeleteMetaFile(handle);
    }
};

// An old-style drawing that states no frame, recorded as it draws: the recording's bounds are
// where it drew, in its own units.
HENHMETAFILE RecordedWmf(const QByteArray& records)
{
    const HMETAFILE wmf =
        SetMetaFileBitsEx(UINT(records.size()), reinterpret_cast<const BYTE*>(records.constData()));
    if (!wmf)
        return nullptr;
    const HDC recording = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    if (!recording) {
        DeleteMetaFile(wmf);
        return nullptr;
    }
    PlayMetaFile(recording, wmf);
    DeleteMetaFile(wmf);
    return CloseEnhMetaFile(recording);
}

// An enhanced metafile whose header states no frame gets one from its bounds and its reference
// device (as EmfNaturalSize reads it): the system maps the frame onto the picture.
QByteArray FramedEmf(const QByteArray& bytes)
{
    const auto read = [&bytes](qsizetype at) { return int32_t(ReadLittleEndian(bytes, at, 4)); };
    if (read(32) > read(24) && read(36) > read(28))
        return bytes;
    const auto perPixel = [&](qsizetype pixelsAt, qsizetype millimetresAt) {
        const double pixels = read(pixelsAt), millimetres = read(millimetresAt);
        return pixels > 0 && millimetres > 0 ? millimetres * 100.0 / pixels
                                             : 2540.0 / kMetafileDotsPerInch;
    };
    const bool hasDevice = read(4) >= 88;
    const double x = hasDevice ? perPixel(72, 80) : 2540.0 / kMetafileDotsPerInch;
    const double y = hasDevice ? perPixel(76, 84) : 2540.0 / kMetafileDotsPerInch;
    QByteArray framed = bytes;
    const auto write = [&framed](qsizetype at, double value) {
        const auto number = uint32_t(int32_t(std::lround(value)));
        for (int i = 0; i < 4; ++i)
            framed[at + i] = char((number >> (8 * i)) & 0xFF);
    };
    write(24, read(8) * x);
    write(28, read(12) * y);
    write(32, (read(16) + 1) * x);
    write(36, (read(20) + 1) * y);
    return framed;
}

// Draws the metafile into a device context at a size: true when the system played it.
using Player = std::function<bool(HDC, QSize)>;

// Plays the drawing over a background of `background` into the 32-bit rows at `bits`.
bool Play(const Player& play, QSize size, BYTE background, void** bits, HDC dc)
{
    std::memset(*bits, background, size_t(size.width()) * size_t(size.height()) * 4);
    const int state = SaveDC(dc);
    const bool played = play(dc, size);
    RestoreDC(dc, state);
    GdiFlush();
    return played;
}

// The drawing at `size` on a transparent picture: each pixel's cover is how much of the
// background shows through (white minus black), its premultiplied colour what it is over black.
MetafileProblem Draw(const Player& play, QSize size, QImage* image)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.width();
    info.bmiHeader.biHeight = -size.height();  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return MetafileProblem::OutOfMemory;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        DeleteDC(dc);
        return MetafileProblem::OutOfMemory;
    }
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    MetafileProblem problem = MetafileProblem::None;
    QImage overBlack(size, QImage::Format_RGB32);
    *image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    const size_t rowBytes = size_t(size.width()) * 4;
    if (overBlack.isNull() || image->isNull()) {
        problem = MetafileProblem::OutOfMemory;
    } else if (!Play(play, size, 0x00, &bits, dc)) {
        problem = MetafileProblem::NotDrawn;
    } else {
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(overBlack.scanLine(y), static_cast<const char*>(bits) + rowBytes * y,
                        rowBytes);
        if (!Play(play, size, 0xFF, &bits, dc))
            problem = MetafileProblem::NotDrawn;
    }
    if (problem == MetafileProblem::None) {
        for (int y = 0; y < size.height(); ++y) {
            const auto* black = reinterpret_cast<const QRgb*>(overBlack.constScanLine(y));
            const auto* white =
                reinterpret_cast<const QRgb*>(static_cast<const char*>(bits) + rowBytes * y);
            auto* out = reinterpret_cast<QRgb*>(image->scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                // The background's share through the three channels, the largest taken.
                const int through =
                    std::max({qRed(white[x]) - qRed(black[x]), qGreen(white[x]) - qGreen(black[x]),
                              qBlue(white[x]) - qBlue(black[x]), 0});
                const int alpha = 255 - through;
                out[x] = qRgba(std::min(qRed(black[x]), alpha), std::min(qGreen(black[x]), alpha),
                               std::min(qBlue(black[x]), alpha), alpha);
            }
        }
    } else {
        *image = QImage();
    }
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return problem;
}

// An enhanced metafile drawn through its frame onto the whole picture.
MetafileProblem DrawEmf(HENHMETAFILE emf, QSize size, QImage* image)
{
    return Draw(
        [emf](HDC dc, QSize at) {
            const RECT frame{0, 0, at.width(), at.height()};
            return PlayEnhMetaFile(dc, emf, &frame) != FALSE;
        },
        size, image);
}

}  // namespace

struct MetafileRenderer::State {
    MetafileKind kind;
};

MetafileRenderer::MetafileRenderer(MetafileKind kind, const QByteArray&)
    : state_(std::make_unique<State>(State{kind}))
{
    // GDI reads the system's fonts itself when text is drawn; nothing to load beforehand.
}

MetafileRenderer::~MetafileRenderer() = default;

MetafileProblem MetafileRenderer::render(const QByteArray& bytes, QSize showSize, QSize* natural,
                                         QImage* image)
{
    const MetafileProblem problem = CheckMetafileRecords(bytes, state_->kind);
    if (problem != MetafileProblem::None)
        return problem;
    const auto fits = [natural] { return FitsPictureLimits(natural->width(), natural->height()); };
    if (state_->kind == MetafileKind::Enhanced) {
        *natural = EmfNaturalSize(bytes);
        if (!fits())
            return MetafileProblem::None;  // the caller names the size it refuses
        const QByteArray framed = FramedEmf(bytes);
        const Emf emf(SetEnhMetaFileBits(UINT(framed.size()),
                                         reinterpret_cast<const BYTE*>(framed.constData())));
        if (!emf.handle)
            return MetafileProblem::ConverterFailed;
        return DrawEmf(emf.handle, MetafileDrawnSize(*natural, showSize), image);
    }

    WmfLayout layout;
    WalkWmfRecords(bytes, &layout);
    const QByteArray records = WmfRecords(bytes);
    const std::optional<WmfFrame> frame = WmfDrawingFrame(bytes, layout);
    if (!frame) {
        // No frame: the picture is where the records draw, as a recording of them finds it.
        const Emf emf(RecordedWmf(records));
        ENHMETAHEADER header{};
        if (!emf.handle || !GetEnhMetaFileHeader(emf.handle, sizeof header, &header))
            return MetafileProblem::ConverterFailed;
        // The bounds hold the pixels drawn (libwmf's extent also counts an outline's far edge,
        // so the two may differ by a pixel).
        const QSizeF drawn(header.rclBounds.right - header.rclBounds.left + 1,
                           header.rclBounds.bottom - header.rclBounds.top + 1);
        *natural = (drawn * (kMetafileDotsPerInch / WmfGuessedUnitsPerInch(drawn))).toSize();
        if (!fits())
            return MetafileProblem::None;
        return DrawEmf(emf.handle, MetafileDrawnSize(*natural, showSize), image);
    }
    // Framed: the frame's window (the placeable header's bounds, or the window the records set)
    // maps onto the whole picture, as Windows' own players map a placeable metafile.
    *natural = frame->natural.toSize();
    if (!fits())
        return MetafileProblem::None;
    const Wmf wmf(records);
    if (!wmf.handle)
        return MetafileProblem::ConverterFailed;
    const std::optional<WmfPlacement> placement = frame->placement;
    // A drawing in the isotropic mode finds the picture's mapping in place: switching into that
    // mode would first reset both extents.
    const int mode = layout.mapMode == MM_ISOTROPIC ? MM_ISOTROPIC : MM_ANISOTROPIC;
    return Draw(
        [&wmf, placement, mode](HDC dc, QSize size) {
            SetMapMode(dc, mode);
            if (placement) {
                SetWindowOrgEx(dc, placement->left, placement->top, nullptr);
                SetWindowExtEx(dc, placement->right - placement->left,
                               placement->bottom - placement->top, nullptr);
            }
            SetViewportOrgEx(dc, 0, 0, nullptr);
            SetViewportExtEx(dc, size.width(), size.height(), nullptr);
            return PlayMetaFile(dc, wmf.handle) != FALSE;
        },
        MetafileDrawnSize(*natural, showSize), image);
}
