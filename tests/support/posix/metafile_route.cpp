#include "support/metafile_route.h"

// The SVG route counts the points and refuses the drawing.
const char kLongPolylineResult = 'R';
