#pragma once
// The pieces of metafile conversion that metafile_svg.cpp puts together: record walks, natural
// sizes and the two converters.

#include "pictures/metafile_svg/metafile_svg.h"

#include <QByteArray>
#include <QSize>
#include <QStringList>

MetafileProblem CheckEmfRecords(const QByteArray& bytes);
QSize EmfNaturalSize(const QByteArray& bytes);
// The face names the font records ask for, each once.
QStringList EmfFaceNames(const QByteArray& bytes);
MetafileDrawing ConvertEmf(const QByteArray& bytes);

MetafileProblem CheckWmfRecords(const QByteArray& bytes);
// True when the records create a font, so the converter needs font files.
bool WmfHasText(const QByteArray& bytes);
QStringList WmfFaceNames(const QByteArray& bytes);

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
