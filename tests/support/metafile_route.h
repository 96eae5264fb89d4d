#pragma once
// Where the systems' metafile drawing answers a hostile drawing differently: the route through
// SVG (POSIX) refuses a drawing of millions of points as too complex, while GDI (Windows) simply
// draws it, within the worker's bounds. Each system's folder says.

#include "pictures/metafile.h"

#include <string>

// What loading a polyline of millions of points gives: 'R' refused, 'L' shown.
extern const char kLongPolylineResult;

// A drawing that keeps this system's route busy well past the worker's start, for stopping it
// midway: references nested thousands deep take the SVG route hours, while GDI draws their text at
// once and is kept at work by lines across a large frame (a few hundred milliseconds under Wine).
struct LongDrawing {
    std::string bytes;
    MetafileKind kind;
    const char* name;
};
LongDrawing LongDrawingMetafile();
