#pragma once
// What a system's way of drawing metafiles gives the worker (metafile_worker.cpp): one drawing,
// in two steps. The constructor reads from files whatever drawing may need (fonts, converters'
// tables) before any byte of the metafile is parsed; render() then works in memory only, so it
// can run after the worker has been closed to files. Each system's folder implements it
// (metafile_svg/ on Linux, metafile_gdi/ on Windows). Private to the pictures library.

#include "pictures/metafile.h"
#include "pictures/metafile_records.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

// Whether a worker that the system could not close to files (CloseWorkerToFiles) must refuse to
// draw: yes for parsers of our own choosing, which the worker exists to keep from the user's
// files; each system's renderer says.
extern const bool kRendererNeedsClosedWorker;

class MetafileRenderer {
public:
    // `bytes` is only looked at to know what to prepare.
    MetafileRenderer(MetafileKind kind, const QByteArray& bytes);
    ~MetafileRenderer();
    MetafileRenderer(const MetafileRenderer&) = delete;
    MetafileRenderer& operator=(const MetafileRenderer&) = delete;

    // Draws the metafile on a transparent picture of MetafileDrawnSize(natural, showSize) into
    // *image, 32-bit premultiplied. *natural is the drawing's natural size in pixels whenever the
    // records could be read; when it does not fit the picture limits nothing is drawn and *image
    // stays null (the caller names the size it refuses).
    MetafileProblem render(const QByteArray& bytes, QSize showSize, QSize* natural, QImage* image);

private:
    struct State;
    std::unique_ptr<State> state_;
};
