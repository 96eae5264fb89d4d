#pragma once
// The pieces of metafile conversion that metafile_svg.cpp puts together: the two converters.

#include "pictures/metafile_svg/metafile_svg.h"

#include <QByteArray>

MetafileDrawing ConvertEmf(const QByteArray& bytes);

struct _wmfAPI;

// One libwmf session. Made before the input is parsed: libwmf reads its font maps then, and
// with preloadFonts the faces of the standard fonts every font name maps to, which it otherwise
// opens only when text is drawn.
class WmfConverter {
public:
    explicit WmfConverter(bool preloadFonts);
    ~WmfConverter();
    WmfConverter(const WmfConverter&) = delete;
    WmfConverter& operator=(const WmfConverter&) = delete;

    MetafileDrawing convert(const QByteArray& bytes);

private:
    _wmfAPI* api_ = nullptr;
};
