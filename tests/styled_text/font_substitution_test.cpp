/*
 * Checks how a label's font name becomes the family that is drawn: SubstituteFontFamily maps
 * Windows Chinese face names to an installed CJK family when a predicate says the face is missing,
 * and leaves other names alone. LabelQFont must resolve to that family and turn points into
 * pixels.
 */
#include "styled_text/font_substitution.h"

#include "styled_text/text_effect_renderer.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

LabelFont FontOf(const char* name, int size, FontStyleSet style = {})
{
    LabelFont font;
    font.Name = name;
    font.Size = size;
    font.Style = style;
    return font;
}

}  // namespace

TEST(FontSubstitution, MissingWindowsChineseFacesDrawWithInstalledCjkFamilies)
{
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"宋体", "Noto Serif CJK SC"},
        {"SimSun", "Noto Serif CJK SC"},
        {"simsun", "Noto Serif CJK SC"},
        {"楷体_GB2312", "Noto Serif CJK SC"},
        {"黑体", "Noto Sans CJK SC"},
        {"微软雅黑", "Noto Sans CJK SC"},
        {"Microsoft YaHei", "Noto Sans CJK SC"},
        {"DejaVu Sans", "DejaVu Sans"},  // not a substituted face: left to the system
    };
    // The predicate reports every face as missing, so every Chinese face takes its substitute.
    const auto missing = [](const QString&) { return false; };
    for (const Case& c : cases) {
        EXPECT_EQ(SubstituteFontFamily(QString::fromUtf8(c.face), missing),
                  QString::fromUtf8(c.family))
            << c.face;
        // The family chosen on this system is really there: the label's font resolves to it.
        const QFontInfo resolved(LabelQFont(FontOf(c.face, 9)));
        // Without a predicate, the system decides whether a face is present; matching the resolved
        // family shows the chosen family exists here.
        EXPECT_EQ(resolved.family(), SubstituteFontFamily(QString::fromUtf8(c.face))) << c.face;
    }
}

// Windows draws its own Chinese faces; only a face that is missing there is drawn with its
// substitute (under Wine all of them are).
TEST(FontSubstitution, AnInstalledWindowsFaceIsDrawnItselfAndOnlyAMissingOneIsSubstituted)
{
    const QStringList installed = {QStringLiteral("宋体"), QStringLiteral("SimHei")};
    const auto own = [&](const QString& face) {
        // Matching ignores case, and the " simhei " case shows that surrounding blanks are trimmed
        // while the name's own case is kept.
        return installed.contains(face, Qt::CaseInsensitive);
    };
    const struct {
        const char* face;
        const char* family;
    } cases[] = {
        {"宋体", "宋体"},
        {" simhei ", "simhei"},
        {"Microsoft YaHei", "Noto Sans CJK SC"},
        {"楷体", "Noto Serif CJK SC"},
        {"DejaVu Sans", "DejaVu Sans"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubstituteFontFamily(QString::fromUtf8(c.face), own), QString::fromUtf8(c.family))
            << c.face;
}

TEST(FontSubstitution, LabelFontSizeIsInPointsAtNinetySixDotsPerInch)
{
    struct Case {
        int points;
        int pixels;
    };
    // Pixels are points times 96/72, so 48 gives 64; a negative size uses its magnitude, 0 gives
    // 1, and 100000 is capped at 1000.
    for (Case c : {Case{48, 64}, Case{9, 12}, Case{-9, 12}, Case{0, 1}, Case{100000, 1000}})
        EXPECT_EQ(LabelQFont(FontOf("宋体", c.points)).pixelSize(), c.pixels) << c.points;
    const QFont styled = LabelQFont(FontOf("宋体", 48, {.bold = true, .underline = true}));
    EXPECT_TRUE(styled.bold());
    EXPECT_FALSE(styled.italic());
    EXPECT_TRUE(styled.underline());
    EXPECT_FALSE(styled.strikeOut());
}
