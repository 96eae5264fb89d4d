// What the SVG cleaner keeps of a converter's output: the drawing, and nothing that reaches out of
// the document or that a reader would refuse.

#include "pictures/metafile_svg/svg_sanitizer.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// The first 16 bytes of a PNG file, base64-encoded. The cases keep an embedded picture with this
// payload but drop one whose payload is SVG text under the same stated kind.
const QByteArray kPngBase64 = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16).toBase64();

// Wraps the given content in an svg root that declares the SVG and xlink namespaces. The
// rootAttributes go into the root's start tag, so a test can put a link or an extra namespace
// there.
QByteArray Svg(const QByteArray& inside, const QByteArray& rootAttributes = "")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
           rootAttributes + ">" + inside + "</svg>";
}

// Reads to the end and reports whether any error occurred. A document that ends early counts as an
// error, so output that was cut off without being closed fails here.
bool WellFormed(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

}  // namespace

TEST(SvgSanitizer, KeepsTheDrawingAndDropsEverythingThatReachesOut)
{
    // Every piece in kept must appear in the cleaned output, and no piece in gone may appear in
    // it.
    struct Case {
        const char* what;
        QByteArray input;
        std::vector<QByteArray> kept;
        std::vector<QByteArray> gone;
    };
    const Case cases[] = {
        {"drawing elements and local links",
         Svg("<defs><path id=\"p\" d=\"M0 0L5 5\"/></defs><use xlink:href=\"#p\"/>"
             "<rect width=\"3\" height=\"4\" fill=\"url(#g)\"/>"),
         {"<path", "#p", "<rect", "url(#g)"},
         {}},
        {"text breaking out into an image of a file",
         Svg("<text>a</text><image xlink:href=\"/home/user/secret.png\" "
             "width=\"9\"/><text>b</text>"),
         {"<text", ">a<", ">b<"},
         {"<image", "secret"}},
        {"an embedded picture that is what it says",
         Svg("<image width=\"1\" height=\"1\" xlink:href=\"data:image/png;base64," + kPngBase64 +
             "\"/>"),
         {"<image", "data:image/png"},
         {}},
        {"an embedded picture that is an SVG in disguise",
         Svg("<image xlink:href=\"data:image/png;base64," +
             QByteArray("<svg><image href='/etc/x'/></svg>").toBase64() + "\"/>"),
         {},
         {"<image"}},
        // The SVG reader takes an image link that does not start with "data" in lower case for a
        // file name, and decodes an embedded picture from the last "base64," in it.
        {"links with blanks around them are kept without",
         Svg("<use xlink:href=\"\n  #p \"/><image width=\"1\" xlink:href=\" "
             "data:image/png;base64," +
             kPngBase64 + "\"/>"),
         {"href=\"#p\"", "href=\"data:image/png;base64,"},
         {"href=\"&#xa;", "href=\" ", "#p \""}},
        {"an embedded picture's kind spelt in capitals is kept in lower case",
         Svg("<image width=\"1\" xlink:href=\"DATA:Image/PNG;BASE64," + kPngBase64 + "\"/>"),
         {"href=\"data:image/png;base64," + kPngBase64},
         {"DATA:"}},
        {"an embedded picture with a second one behind it",
         Svg("<image xlink:href=\"data:image/png;base64," + kPngBase64 + ";base64," +
             QByteArray("<svg><image href='/etc/x'/></svg>").toBase64() + "\"/>"),
         {},
         {"<image"}},
        // Each is kept as xlink:href; two of those on one element are a document no reader takes.
        {"an element with two links keeps the first",
         Svg("<use href=\"#a\" xlink:href=\"#b\" other:href=\"#c\"/><rect width=\"1\"/>",
             "xmlns:other=\"urn:x\""),
         {"href=\"#a\"", "<rect"},
         {"#b", "#c"}},
        {"styles, scripts, handlers and outside urls",
         Svg("<style>@import url(/x.css);</style><script>x()</script>"
             "<rect onload=\"x()\" style=\"fill:url(file:///x.png)\" width=\"1\"/>"),
         {"<rect", "width"},
         {"<style", "<script", "onload", "file:"}},
        {"a DTD with an entity that reads a file",
         "<!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + Svg("<text>&x;</text>"),
         {},
         {"passwd", "ENTITY"}},
        {"a character XML does not allow ends the drawing there",
         Svg(QByteArray("<rect width=\"1\"/><text>a") + '\x01' + "z</text>"),
         {"<rect", "<text>a</text>"},
         {"\x01", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray cleaned = SanitizeSvg(c.input);
        // Empty output is accepted: a case that keeps nothing may produce nothing. Any output that
        // is not empty must parse.
        EXPECT_TRUE(cleaned.isEmpty() || WellFormed(cleaned)) << cleaned.toStdString();
        for (const QByteArray& piece : c.kept)
            EXPECT_TRUE(cleaned.contains(piece))
                << piece.toStdString() << " in " << cleaned.toStdString();
        for (const QByteArray& piece : c.gone)
            EXPECT_FALSE(cleaned.contains(piece))
                << piece.toStdString() << " in " << cleaned.toStdString();
    }
}

// An empty result stands for refusal: when the root itself carries a link, or is not svg, or when
// the input is not XML at all.
TEST(SvgSanitizer, ARootThatReachesOutOrNoRootAtAllLeavesNothing)
{
    EXPECT_TRUE(SanitizeSvg(Svg("<rect width=\"1\"/>", "xlink:href=\"/etc/x\"")).isEmpty());
    EXPECT_TRUE(SanitizeSvg("<html><rect/></html>").isEmpty());
    EXPECT_TRUE(SanitizeSvg("not xml at all").isEmpty());
    // A document cut short keeps what came before the cut, closed.
    const QByteArray cut = SanitizeSvg(Svg("<rect width=\"1\"/>").chopped(6) + "<rect width=\"2\"");
    EXPECT_TRUE(WellFormed(cut)) << cut.toStdString();
    EXPECT_TRUE(cut.contains("width=\"1\""));
}
