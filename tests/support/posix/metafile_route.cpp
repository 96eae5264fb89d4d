#include "support/metafile_route.h"

#include "support/metafile_bytes.h"

// The SVG route counts the points and refuses the drawing.
const char kLongPolylineResult = 'R';

LongDrawing LongDrawingMetafile()
{
    return {ReferenceTreeWmf(9), MetafileKind::Windows, "tree.wmf"};
}
