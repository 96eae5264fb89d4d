#include "support/metafile_route.h"

// GDI plays the records as they come and draws the line.
const char kLongPolylineResult = 'L';
