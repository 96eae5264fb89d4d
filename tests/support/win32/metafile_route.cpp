#include "support/metafile_route.h"

#include "support/metafile_bytes.h"

// GDI plays the records as they come and draws the line.
const char kLongPolylineResult = 'L';

LongDrawing LongDrawingMetafile()
{
    return {FrameCrossingPolylineEmf(1'000'000, 1920, 1080), MetafileKind::Enhanced,
            "crossing-line.emf"};
}
