#include "pictures/metafile_svg/svg_sanitizer.h"

#include <QSet>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

namespace {

constexpr int kMaxDepth = 256;

// Constant-initialised: the metafile worker cleans its drawing before main() runs, when objects
// that need a constructor may not have been made yet.
constexpr QStringView kSvgNamespace = u"http://www.w3.org/2000/svg";
constexpr QStringView kXlinkNamespace = u"http://www.w3.org/1999/xlink";

// The elements libemf2svg and libwmf write; everything else goes with its content.
bool IsDrawingElement(QStringView name)
{
    static const QSet<QString> kElements = {
        "svg",  "g",      "defs",    "clipPath", "mask",           "path",
        "rect", "circle", "ellipse", "line",     "polyline",       "polygon",
        "text", "tspan",  "image",   "pattern",  "linearGradient", "radialGradient",
        "stop", "desc",   "title",   "use",      "symbol",
    };
    return kElements.contains(name.toString());
}

// Every url(...) in the value points into the document.
bool UrlsAreLocal(QStringView value)
{
    for (qsizetype at = value.indexOf(u"url(", 0, Qt::CaseInsensitive); at >= 0;
         at = value.indexOf(u"url(", at + 4, Qt::CaseInsensitive)) {
        QStringView target = value.mid(at + 4).trimmed();
        while (!target.isEmpty() && (target.front() == u'"' || target.front() == u'\''))
            target = target.mid(1).trimmed();
        if (!target.startsWith(u'#'))
            return false;
    }
    return true;
}

bool IsBase64Character(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'+' || c == u'/' || c == u'=' || c == u' ' || c == u'\t' || c == u'\n' ||
           c == u'\r';
}

// An embedded picture whose data really is the PNG, JPEG, BMP or GIF it says: Qt picks the
// decoder from the data, and an SVG inside could load files of its own. Returns the link as it is
// kept, or nothing when it must go.
std::optional<QString> EmbeddedPicture(QStringView value)
{
    static const struct {
        const char* prefix;
        QByteArray magic;
    } kKinds[] = {
        {"data:image/png;base64,", QByteArray("\x89PNG\r\n\x1a\n", 8)},
        {"data:image/jpeg;base64,", QByteArray("\xFF\xD8\xFF", 3)},
        {"data:image/jpg;base64,", QByteArray("\xFF\xD8\xFF", 3)},
        {"data:image/bmp;base64,", QByteArray("BM")},
        {"data:image/gif;base64,", QByteArray("GIF8")},
    };
    for (const auto& kind : kKinds) {
        const QLatin1String prefix(kind.prefix);
        if (!value.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // Only base64 may follow: the SVG reader decodes from the last "base64," in the link, so
        // anything else could hide a second picture behind the one checked here.
        const QStringView data = value.mid(prefix.size());
        if (!std::all_of(data.begin(), data.end(), IsBase64Character))
            return std::nullopt;
        // Only the first few bytes are needed to know the kind.
        const QByteArray head = QByteArray::fromBase64(data.left(16).toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
        if (!head.startsWith(kind.magic))
            return std::nullopt;
        return prefix + data.toString();
    }
    return std::nullopt;
}

// The link as it is kept: an image's embedded picture, or any other element's reference to an
// element of the same document; nothing when it reaches out. The kept form is trimmed, and an
// embedded picture's kind is spelt in lower case: the SVG reader takes an image link that does not
// start with "data" in lower case for a file name.
std::optional<QString> KeptLink(QStringView element, QStringView value)
{
    const QStringView trimmed = value.trimmed();
    if (element == u"image")
        return EmbeddedPicture(trimmed);
    if (!trimmed.startsWith(u'#'))
        return std::nullopt;
    return trimmed.toString();
}

bool IsLink(const QXmlStreamAttribute& attribute)
{
    return attribute.name() == u"href" || attribute.qualifiedName().endsWith(u":href");
}

// Writes the element's attributes that are safe; false when the element itself must go (an
// image of anything but embedded data, a link to outside the document). Every link is written as
// xlink:href, so of several on one element (href, xlink:href, another prefix's href) only the
// first is kept: a second would make an attribute the reader refuses as written twice. Each of them
// is still checked.
bool WriteAttributes(QXmlStreamWriter& out, QStringView element,
                     const QXmlStreamAttributes& attributes, qsizetype& drawingCharacters)
{
    QXmlStreamAttributes kept;
    bool linked = false;
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringView value = attribute.value();
        if (!IsLink(attribute))
            drawingCharacters += value.size();
        if (IsLink(attribute)) {
            const std::optional<QString> link = KeptLink(element, value);
            if (!link)
                return false;
            if (!linked)
                kept.append(kXlinkNamespace.toString(), "href", *link);
            linked = true;
            continue;
        }
        const QStringView name = attribute.qualifiedName();
        if (name.contains(u':') || name.startsWith(u"on", Qt::CaseInsensitive) ||
            !UrlsAreLocal(value))
            continue;
        kept.append(name.toString(), value.toString());
    }
    if (element == u"image" && !linked)
        return false;
    out.writeStartElement(element.toString());
    out.writeAttributes(kept);
    return true;
}

// Skips the rest of the current element and everything inside it.
void SkipElement(QXmlStreamReader& in)
{
    for (int depth = 1; depth > 0 && !in.atEnd();) {
        const QXmlStreamReader::TokenType token = in.readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

}  // namespace

QByteArray SanitizeSvg(const QByteArray& svg, bool* tooComplex)
{
    qsizetype drawingCharacters = 0;
    if (tooComplex)
        *tooComplex = false;
    QXmlStreamReader in(svg);
    QByteArray cleaned;
    QXmlStreamWriter out(&cleaned);
    int depth = 0;
    bool rooted = false;
    while (!in.atEnd()) {
        const QXmlStreamReader::TokenType token = in.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = in.name();
            const bool known =
                (in.namespaceUri().isEmpty() || in.namespaceUri() == kSvgNamespace) &&
                IsDrawingElement(name);
            if (!rooted) {
                if (name != u"svg" || !known)
                    break;
                out.writeStartDocument();
                out.writeDefaultNamespace(kSvgNamespace.toString());
                out.writeNamespace(kXlinkNamespace.toString(), "xlink");
                rooted = true;
            }
            if (!known || depth >= kMaxDepth ||
                !WriteAttributes(out, name, in.attributes(), drawingCharacters)) {
                // A root that must go takes the whole drawing with it.
                if (depth == 0)
                    return {};
                SkipElement(in);
                continue;
            }
            if (drawingCharacters > kMaxDrawingCharacters) {
                if (tooComplex)
                    *tooComplex = true;
                return {};
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement && depth > 0) {
            out.writeEndElement();
            if (--depth == 0)
                break;
        } else if (token == QXmlStreamReader::Characters && depth > 0 && !in.isWhitespace()) {
            out.writeCharacters(in.text().toString());
        }
        // DTDs, entity references, comments and processing instructions are left out.
    }
    if (!rooted)
        return {};
    while (depth-- > 0)
        out.writeEndElement();
    out.writeEndDocument();
    return cleaned;
}
