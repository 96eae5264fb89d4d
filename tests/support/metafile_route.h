#pragma once
// Where the systems' metafile drawing answers a hostile drawing differently: the route through
// SVG (POSIX) refuses a drawing of millions of points as too complex, while GDI (Windows) simply
// draws it, within the worker's bounds. Each system's folder says.

// What loading a polyline of millions of points gives: 'R' refused, 'L' shown.
extern const char kLongPolylineResult;
