// The SVG cleaner on any text: whatever it keeps is well-formed and names no file, and an
// embedded picture carries one payload only.

#include "pictures/metafile_svg/svg_sanitizer.h"

#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray cleaned =
        SanitizeSvg(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QXmlStreamReader again(cleaned);
    while (!again.atEnd()) {
        again.readNext();
        for (const QXmlStreamAttribute& attribute : again.attributes())
            if (attribute.name() == u"href" && !(attribute.value().startsWith(u'#') ||
                                                 (attribute.value().startsWith(u"data:image/") &&
                                                  attribute.value().count(u"base64,") == 1)))
                std::abort();
    }
    if (!cleaned.isEmpty() && again.hasError())
        std::abort();
    return 0;
}
