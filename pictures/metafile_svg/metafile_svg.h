#pragma once
// How RenderMetafile draws a metafile on this system: enhanced metafiles through libemf2svg,
// old-style metafiles through libwmf, both as SVG drawn by Qt SVG. The converters are C parsers
// with a history of faults, and a drawing can ask for any amount of painting (one element drawn
// again and again through references), so conversion and drawing both run in a worker process of
// their own (metafile_sandbox.cpp) that cannot read any file and has its memory and time bounded;
// what the converters write is cleaned of everything but drawing (svg_sanitizer.h) before Qt SVG
// reads it. Private to the pictures library: other parts know metafile.h only.

#include "pictures/metafile.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>
#include <string>

// The screen resolution a metafile's physical size is shown at, as on a Windows desktop.
inline constexpr double kMetafileDotsPerInch = 96.0;

// Why a metafile could not be converted; passed from the worker as one byte.
enum class MetafileProblem : uint8_t {
    None,
    NotValid,
    Truncated,
    Damaged,
    ConverterFailed,
    OutOfMemory,
    TooComplex,  // more drawing than the cleaner lets through
    NotDrawn,    // nothing Qt SVG could draw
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

// A metafile as a converter drew it: its natural size in pixels and the SVG document, or the
// problem that stopped it.
struct MetafileDrawing {
    MetafileProblem problem = MetafileProblem::None;
    QSize size;
    QByteArray svg;
};

// Walks the records: each lies whole inside the file and the last one ends the drawing.
MetafileProblem CheckMetafileRecords(const QByteArray& bytes, MetafileKind kind);

// One conversion, in two steps: the constructor reads what the converter needs from files
// (fonts, character-set tables) before any byte of the metafile is parsed, and convert() then
// works in memory only, so it can run after the process has been closed to files.
class MetafileConverter {
public:
    // `bytes` is only looked at to know what to prepare (fonts only for drawings with text).
    MetafileConverter(MetafileKind kind, const QByteArray& bytes);
    ~MetafileConverter();
    MetafileConverter(const MetafileConverter&) = delete;
    MetafileConverter& operator=(const MetafileConverter&) = delete;

    MetafileDrawing convert(const QByteArray& bytes);

private:
    struct Wmf;
    MetafileKind kind_;
    std::unique_ptr<Wmf> wmf_;
};

// RenderMetafile in this process: for fuzzing and for measuring what the worker costs. Not for
// files from outside.
QImage RenderMetafileInProcess(const QByteArray& bytes, MetafileKind kind, const std::string& path,
                               QSize showSize = QSize());

// The converter's SVG, cleaned, drawn over a transparent picture of the given size into *image.
MetafileProblem DrawMetafile(const MetafileDrawing& drawing, QSize size, QImage* image);
