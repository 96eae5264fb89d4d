#pragma once
// How RenderMetafile draws a metafile on this system: enhanced metafiles through libemf2svg,
// old-style metafiles through libwmf, both as SVG drawn by Qt SVG. The converters are C parsers
// with a history of faults, and a drawing can ask for any amount of painting (one element drawn
// again and again through references), so conversion and drawing both run in a worker process of
// their own (metafile_worker.cpp, metafile_renderer.cpp) that cannot read any file and has its memory and time bounded;
// what the converters write is cleaned of everything but drawing (svg_sanitizer.h) before Qt SVG
// reads it. Private to the pictures library: other parts know metafile.h only. The record walks,
// sizes and the worker's exchange are every system's (metafile_records.h, metafile_worker.cpp).

#include "pictures/metafile.h"
#include "pictures/metafile_records.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>
#include <string>

// A metafile as a converter drew it: its natural size in pixels and the SVG document, or the
// problem that stopped it.
struct MetafileDrawing {
    MetafileProblem problem = MetafileProblem::None;
    QSize size;
    QByteArray svg;
};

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
