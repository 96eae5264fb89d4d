#pragma once
// What every system's way of drawing a metafile shares: the walk over the records that refuses a
// cut-off or inflated file before anything draws it, the size a drawing's header or records
// state, the size it is drawn at, and the reasons a refusal gives. Private to the pictures
// library.

#include "pictures/metafile.h"

#include <QByteArray>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

// The screen resolution a metafile's physical size is shown at, as on a Windows desktop.
inline constexpr double kMetafileDotsPerInch = 96.0;

// Why a metafile could not be drawn; passed from the worker as one byte.
enum class MetafileProblem : uint8_t {
    None,
    NotValid,
    Truncated,
    Damaged,
    ConverterFailed,
    OutOfMemory,
    TooComplex,  // more drawing than the cleaner lets through
    NotDrawn,    // nothing could be drawn
    Unsafe,      // the worker could not be shut off from files, or broke its own limits
};

// The longest side a metafile is drawn at: a 4K screen's width, rounded up.
inline constexpr int kMaxMetafileDrawnSide = 4096;

// The size a drawing of the given natural size is drawn at: natural, reduced (aspect kept) to
// the smallest size that still covers showSize when one is given, and then to fit within
// kMaxMetafileDrawnSide a side; never below 1 pixel a side.
QSize MetafileDrawnSize(QSize natural, QSize showSize);

// The reason shown to the user for a problem with a metafile of that kind.
std::string MetafileProblemText(MetafileProblem problem, MetafileKind kind);

// Walks the records: each lies whole inside the file and the last one ends the drawing.
MetafileProblem CheckMetafileRecords(const QByteArray& bytes, MetafileKind kind);

// Enhanced metafiles.
MetafileProblem CheckEmfRecords(const QByteArray& bytes);
// The frame the header states, in pixels at kMetafileDotsPerInch (or its bounds when it states
// no frame); out-of-range claims give a size the picture limits refuse.
QSize EmfNaturalSize(const QByteArray& bytes);
// The face names the font records ask for, each once.
QStringList EmfFaceNames(const QByteArray& bytes);

// Old-style metafiles: where the records put the drawing (the last map mode, window and
// viewport they set) and the fonts they create.
struct WmfLayout {
    uint32_t mapMode = 0;
    std::optional<QPointF> windowOrigin, windowExtent, viewportOrigin, viewportExtent;
    bool text = false;
    QStringList faces;
};

MetafileProblem CheckWmfRecords(const QByteArray& bytes);
// The walk of CheckWmfRecords, noting the layout on the way.
MetafileProblem WalkWmfRecords(const QByteArray& bytes, WmfLayout* layout);
// True when the records create a font, so drawing needs font files.
bool WmfHasText(const QByteArray& bytes);
QStringList WmfFaceNames(const QByteArray& bytes);

// The placeable header before the records, when there is one: its bounding box in the drawing's
// logical units and how many of them make an inch (as the file states them).
inline constexpr qsizetype kPlaceableHeaderBytes = 22;
struct WmfPlacement {
    int left = 0, top = 0, right = 0, bottom = 0;
    int unitsPerInch = 0;
};
std::optional<WmfPlacement> PlaceableHeader(const QByteArray& bytes);

// How an old-style drawing is framed when the file says so: by its window, in the (an)isotropic
// map modes with a window extent set, or by a placeable header with a size. natural is its size
// in pixels: the placeable header's at its units per inch, or else the window's extent in
// WmfGuessedUnitsPerInch. Without either, the picture is what the records actually draw.
struct WmfFrame {
    bool windowed = false;
    std::optional<WmfPlacement> placement;  // only with a real size and units per inch
    QSizeF natural;
};
std::optional<WmfFrame> WmfDrawingFrame(const QByteArray& bytes, const WmfLayout& layout);

// The units per inch of a drawing that states none: points for small drawings, twips for large.
double WmfGuessedUnitsPerInch(QSizeF extent);
