// The font-and-effect dialog through its own controls: what it shows for a style, what it gives
// back, the sample it draws, the font it takes from the font chooser and the texture picture.

#include "dialog/font_effect_dialog.h"

#include "dialog/colour_combo.h"
#include "label_style/colours.h"
#include "styled_text/styled_label.h"
#include "support/image_bytes.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Looks a widget up by object name among the descendants of root. A missing name is recorded as a
// non-fatal test failure, and the null pointer is still returned to the caller.
template <class T>
T* Find(QWidget& root, const char* name)
{
    T* widget = root.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        ADD_FAILURE() << "no widget " << name;
    return widget;
}

// An effect with every field away from its default.
TextEffect EveryFieldSet()
{
    // Each value differs from what a default TextEffect holds, so a field the dialog dropped or
    // reset would show up as a mismatch.
    TextEffect effect;
    effect.Alpha = 55;
    effect.Blur = 12;
    effect.Noise = 200;
    effect.Spray = 3;
    effect.Angle = -90;
    effect.Outline = true;
    effect.HorzMirror = true;
    effect.VertMirror = true;
    // The aggregate order is Enabled, Alpha, Blur, Color, OffsetX, OffsetY. The first test reads
    // shadowOffsetX back from this as -20.
    effect.Shadow = {true, 40, 10, ColorToWindows(QColor(1, 2, 3)), -20, 20};
    // The order is Enabled, StartColor, EndColor, Style, which is the order ExpectSameEffect
    // compares them in.
    effect.Gradual = {true, ColorToWindows(QColor(200, 0, 0)), ColorToWindows(QColor(0, 0, 200)),
                      gsCenterToTB};
    // Only the flag and mode are set here; no picture is loaded, and the picture is not among the
    // compared fields.
    effect.Texture.Enabled = true;
    effect.Texture.Mode = tmNormal;
    return effect;
}

// Compares every scalar field of the effect and its shadow, gradient and texture parts.
// Texture.Picture is left out; the texture test checks it separately.
void ExpectSameEffect(const TextEffect& a, const TextEffect& b)
{
    EXPECT_EQ(a.Alpha, b.Alpha);
    EXPECT_EQ(a.Blur, b.Blur);
    EXPECT_EQ(a.Noise, b.Noise);
    EXPECT_EQ(a.Spray, b.Spray);
    EXPECT_EQ(a.Angle, b.Angle);
    EXPECT_EQ(a.Outline, b.Outline);
    EXPECT_EQ(a.HorzMirror, b.HorzMirror);
    EXPECT_EQ(a.VertMirror, b.VertMirror);
    EXPECT_EQ(a.Shadow.Enabled, b.Shadow.Enabled);
    EXPECT_EQ(a.Shadow.Alpha, b.Shadow.Alpha);
    EXPECT_EQ(a.Shadow.Blur, b.Shadow.Blur);
    EXPECT_EQ(a.Shadow.Color, b.Shadow.Color);
    EXPECT_EQ(a.Shadow.OffsetX, b.Shadow.OffsetX);
    EXPECT_EQ(a.Shadow.OffsetY, b.Shadow.OffsetY);
    EXPECT_EQ(a.Gradual.Enabled, b.Gradual.Enabled);
    EXPECT_EQ(a.Gradual.StartColor, b.Gradual.StartColor);
    EXPECT_EQ(a.Gradual.EndColor, b.Gradual.EndColor);
    EXPECT_EQ(a.Gradual.Style, b.Gradual.Style);
    EXPECT_EQ(a.Texture.Enabled, b.Texture.Enabled);
    EXPECT_EQ(a.Texture.Mode, b.Texture.Mode);
}

}  // namespace

// Loads one style into the dialog and checks it three ways: the effect and font handed back, the
// value each named control shows, and the style the sample is drawn with.
TEST(FontEffectDialog, ShowsEveryFieldAndGivesItBackUntouched)
{
    FontEffectDialog dialog;
    const TextEffect effect = EveryFieldSet();
    dialog.setEffect(effect);
    LabelFont font;
    font.Name = "楷体";
    font.Size = 30;
    font.Color = ColorToWindows(QColor(9, 8, 7));
    font.Style = {.italic = true};
    dialog.setLabelFont(font);

    // The round trip must not lose or clamp anything. Every value set above lies inside the ranges
    // the controls accept.
    ExpectSameEffect(dialog.effect(), effect);
    EXPECT_EQ(dialog.labelFont().Name, "楷体");
    EXPECT_EQ(dialog.labelFont().Color, font.Color);
    EXPECT_EQ(Find<QSpinBox>(dialog, "alpha")->value(), 55);
    EXPECT_EQ(Find<QSpinBox>(dialog, "angle")->value(), -90);
    EXPECT_EQ(Find<QSpinBox>(dialog, "shadowOffsetX")->value(), -20);
    EXPECT_TRUE(Find<QCheckBox>(dialog, "vertMirror")->isChecked());
    EXPECT_TRUE(Find<QGroupBox>(dialog, "gradual")->isChecked());
    // The combo rows are in enum order, so the current index equals the enum value, here
    // gsCenterToTB.
    EXPECT_EQ(Find<QComboBox>(dialog, "gradualStyle")->currentIndex(), gsCenterToTB);
    EXPECT_EQ(Find<QComboBox>(dialog, "textureMode")->currentIndex(), tmNormal);
    // The combo shows a QColor turned back from the stored Windows colour value. It must give the
    // same RGB that went in.
    EXPECT_EQ(Find<ColourCombo>(dialog, "shadowColour")->colour(), QColor(1, 2, 3));
    EXPECT_EQ(Find<ColourCombo>(dialog, "fontColour")->colour(), QColor(9, 8, 7));
    // The sample is drawn with exactly the style being edited.
    ExpectSameEffect(dialog.sample().effect(), effect);
    EXPECT_EQ(dialog.sample().font().Size, 30);
}

// Drives each control through its own setter, starting from a default effect, and checks that the
// effect and the sample follow.
TEST(FontEffectDialog, ControlsChangeTheEffectAndTheSampleWithinTheirRanges)
{
    FontEffectDialog dialog;
    dialog.setEffect(TextEffect());
    struct Case {
        const char* control;
        int set;
        int shown;
    };
    // Each row sets a value and expects the value shown after QSpinBox clamps it. From these rows:
    // alpha tops out at 100, blur bottoms at 0, spray tops at 255, angle bottoms at -360, shadow
    // blur tops at 100, and shadow X offset bottoms at -20.
    const Case cases[] = {
        {"alpha", 150, 100},      {"blur", -5, 0},
        {"noise", 255, 255},      {"spray", 300, 255},
        {"angle", -400, -360},    {"shadowAlpha", 33, 33},
        {"shadowBlur", 101, 100}, {"shadowOffsetX", -21, -20},
        {"shadowOffsetY", 7, 7},
    };
    for (const Case& c : cases) {
        Find<QSpinBox>(dialog, c.control)->setValue(c.set);
        EXPECT_EQ(Find<QSpinBox>(dialog, c.control)->value(), c.shown) << c.control;
    }
    Find<QCheckBox>(dialog, "outline")->setChecked(true);
    Find<QCheckBox>(dialog, "horzMirror")->setChecked(true);
    // Both shadow and texture are checkable group boxes; their checked state is what the effect's
    // Enabled flags follow.
    Find<QGroupBox>(dialog, "shadow")->setChecked(true);
    Find<QGroupBox>(dialog, "texture")->setChecked(true);
    Find<QComboBox>(dialog, "textureMode")->setCurrentIndex(tmCenter);
    Find<QComboBox>(dialog, "gradualStyle")->setCurrentIndex(gsBottomToTop);
    Find<ColourCombo>(dialog, "gradualEnd")->setColour(QColor(0, 128, 0));
    Find<ColourCombo>(dialog, "fontColour")->setColour(QColor(255, 0, 0));

    const TextEffect effect = dialog.effect();
    EXPECT_EQ(effect.Alpha, 100);
    EXPECT_EQ(effect.Blur, 0);
    EXPECT_EQ(effect.Noise, 255);
    EXPECT_EQ(effect.Spray, 255);
    EXPECT_EQ(effect.Angle, -360);
    EXPECT_EQ(effect.Shadow.Alpha, 33);
    EXPECT_EQ(effect.Shadow.Blur, 100);
    EXPECT_EQ(effect.Shadow.OffsetX, -20);
    EXPECT_EQ(effect.Shadow.OffsetY, 7);
    EXPECT_TRUE(effect.Outline);
    EXPECT_TRUE(effect.HorzMirror);
    EXPECT_FALSE(effect.VertMirror);
    EXPECT_TRUE(effect.Shadow.Enabled);
    // The gradient group is never switched on, yet its style and end colour still reach the
    // effect. Values are kept even while a part is disabled.
    EXPECT_FALSE(effect.Gradual.Enabled);
    EXPECT_EQ(effect.Gradual.Style, gsBottomToTop);
    EXPECT_EQ(effect.Gradual.EndColor, ColorToWindows(QColor(0, 128, 0)));
    EXPECT_TRUE(effect.Texture.Enabled);
    EXPECT_EQ(effect.Texture.Mode, tmCenter);
    EXPECT_EQ(dialog.labelFont().Color, ColorToWindows(QColor(255, 0, 0)));
    // The sample takes on the edited effect and font colour as soon as a control changes, with no
    // separate refresh call.
    ExpectSameEffect(dialog.sample().effect(), effect);
    EXPECT_EQ(dialog.sample().font().Color, ColorToWindows(QColor(255, 0, 0)));
}

// Types text into each spin box with real key events and checks what happens when the edit is
// committed. An out-of-range entry becomes the nearer bound in both the control and the effect.
TEST(FontEffectDialog, TypedValuesBeyondTheRangesBecomeTheNearerBound)
{
    struct Case {
        const char* control;
        const char* typed;
        int value;
        std::function<int(const TextEffect&)> field;
    };
    // Five rows type past a bound: 300 becomes 100 and -500 becomes -360. The blur row types 7,
    // which is in range, so it checks that a plain edit is also committed.
    const Case cases[] = {
        {"alpha", "300", 100, [](const TextEffect& e) { return int(e.Alpha); }},
        {"spray", "999", 255, [](const TextEffect& e) { return int(e.Spray); }},
        {"angle", "-500", -360, [](const TextEffect& e) { return int(e.Angle); }},
        {"shadowOffsetX", "-99", -20, [](const TextEffect& e) { return int(e.Shadow.OffsetX); }},
        {"shadowOffsetY", "50", 20, [](const TextEffect& e) { return int(e.Shadow.OffsetY); }},
        {"blur", "7", 7, [](const TextEffect& e) { return int(e.Blur); }},
    };
    // Left by Tab, or ended by Enter, which also confirms the dialog.
    for (const bool byEnter : {false, true}) {
        for (const Case& c : cases) {
            const std::string label = std::string(c.control) + (byEnter ? " Enter" : " Tab");
            // A fresh dialog for every row, so the result of an earlier Enter cannot leak into the
            // next case.
            FontEffectDialog dialog;
            // An unchecked QGroupBox disables its children, and a disabled spin box would not take
            // the typed keys.
            Find<QGroupBox>(dialog, "shadow")->setChecked(true);  // its fields are usable
            // Key clicks need the dialog to be an active window with focus; the assertion stops
            // the row if the window manager never activates it.
            dialog.show();
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            auto* box = Find<QSpinBox>(dialog, c.control);
            box->setFocus();
            // Ctrl+A selects the text already in the box, so the typed characters replace it
            // instead of being appended.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            // Tab moves the focus away; Return goes to the dialog's default button. Either one
            // commits the typed text.
            QTest::keyClick(box, byEnter ? Qt::Key_Return : Qt::Key_Tab);
            EXPECT_EQ(box->value(), c.value) << label;
            EXPECT_EQ(c.field(dialog.effect()), c.value) << label;
            // Only Enter accepts the dialog. After Tab, no accept happens and the dialog still
            // reports Rejected.
            EXPECT_EQ(dialog.result(), byEnter ? QDialog::Accepted : QDialog::Rejected) << label;
        }
    }
}

// Values outside the control ranges, here alpha 200 and offset 100, must come back unchanged when
// no control is touched. The spin boxes alone would clamp them to 100 and 20.
TEST(FontEffectDialog, StoredValuesBeyondTheRangesSurviveWhenNothingIsChanged)
{
    // The settings keep whole bytes; a style written elsewhere may hold more than the dialog offers.
    TextEffect effect;
    effect.Alpha = 200;
    effect.Shadow.OffsetX = 100;
    FontEffectDialog dialog;
    dialog.setEffect(effect);
    EXPECT_EQ(dialog.effect().Alpha, 200);
    EXPECT_EQ(dialog.effect().Shadow.OffsetX, 100);
}

TEST(FontEffectDialog, TheFontComesFromTheChooserAndKeepsItsColour)
{
    FontEffectDialog dialog;
    LabelFont start;
    // This colour value lies outside the chooser's QFont. It must be kept across a font choice,
    // because the chooser has no colour to give back.
    start.Color = 12345;
    dialog.setLabelFont(start);
    QFont offered;
    // The chooser is injected, so no system dialog opens. It records the font it was offered and
    // returns a fixed italic, struck-out font.
    dialog.setFontChooser([&](const QFont& initial, QWidget*) -> std::optional<QFont> {
        offered = initial;
        QFont font(QStringLiteral("Noto Sans CJK SC"), 24);
        font.setItalic(true);
        font.setStrikeOut(true);
        return font;
    });
    Find<QPushButton>(dialog, "fontButton")->click();
    // A default label font, whose face is 宋体, is offered to the chooser as this installed family
    // at point size 48.
    EXPECT_EQ(offered.family(), QStringLiteral("Noto Serif CJK SC"));  // 宋体 as it is drawn here
    EXPECT_EQ(offered.pointSize(), 48);
    // The chosen family is stored under the face name that maps to it. Bold was never set, so the
    // style holds only italic and strike-out.
    EXPECT_EQ(dialog.labelFont().Name, "黑体");
    EXPECT_EQ(dialog.labelFont().Size, 24);
    EXPECT_EQ(dialog.labelFont().Color, 12345);
    EXPECT_EQ(dialog.labelFont().Style, (FontStyleSet{.italic = true, .strikeOut = true}));
    EXPECT_EQ(dialog.sample().font().Size, 24);

    dialog.setFontChooser(
        [](const QFont&, QWidget*) -> std::optional<QFont> { return std::nullopt; });
    // The direct call does the same as the button. A chooser returning nullopt counts as
    // cancelled.
    dialog.chooseFont();
    EXPECT_EQ(dialog.labelFont().Size, 24);  // a cancelled chooser changes nothing
}

TEST(FontEffectDialog, TheFaceListOffersTheChineseFaceNamesFirstAndEveryInstalledFamily)
{
    FontEffectDialog dialog;
    auto* faces = Find<QComboBox>(dialog, "fontName");
    EXPECT_EQ(faces->currentText(), QStringLiteral("宋体"));
    // Position of one installed family. Every Chinese face name must come before it in the list.
    const int installed = faces->findText(QStringLiteral("Noto Serif CJK SC"));
    ASSERT_GE(installed, 0);  // the installed families stay selectable
    for (const char* face :
         {"宋体", "新宋体", "仿宋", "楷体", "黑体", "微软雅黑", "隶书", "幼圆"}) {
        const int at = faces->findText(QString::fromUtf8(face));
        EXPECT_GE(at, 0) << face;
        EXPECT_LT(at, installed) << face;
    }
    // The Latin name is not listed alongside 宋体, so the same face never appears twice.
    EXPECT_LT(faces->findText(QStringLiteral("SimSun")), 0);  // 宋体 again, under its Latin name

    // A stored face of another system is shown as it is and stays so.
    LabelFont other;
    // A face not installed here is neither replaced nor dropped. The combo shows the name and
    // labelFont returns it unchanged.
    other.Name = "Tahoma Windows Only";
    dialog.setLabelFont(other);
    EXPECT_EQ(faces->currentText(), QStringLiteral("Tahoma Windows Only"));
    EXPECT_EQ(dialog.labelFont().Name, "Tahoma Windows Only");
}

// FromQFont(chosen, previous, offered) turns a chooser result back into a LabelFont.
TEST(FontEffectDialog, ChosenFamiliesMapBackToTheFaceNamesTheSettingsKeep)
{
    struct Case {
        const char* previous;
        QString family;
        const char* stored;
    };
    // Rules by row: the previous Chinese name stays if it still maps to the chosen family;
    // otherwise the family's own Chinese name is used. Other families are stored by family name,
    // and a foundry suffix in brackets is dropped.
    const Case cases[] = {
        {"楷体", QStringLiteral("Noto Serif CJK SC"), "楷体"},  // still what 楷体 is drawn with
        {"宋体", QStringLiteral("Noto Sans CJK SC"), "黑体"},
        {"黑体", QStringLiteral("Noto Serif CJK SC"), "宋体"},
        {"宋体", QStringLiteral("DejaVu Sans"), "DejaVu Sans"},
        {"Arial", QStringLiteral("Arial"), "Arial"},
        {"宋体", QStringLiteral("Nimbus Sans [urw]"),
         "Nimbus Sans"},  // foundry named in the dialog
    };
    for (const Case& c : cases) {
        LabelFont previous;
        previous.Name = c.previous;
        QFont font(c.family, 10);
        font.setBold(true);
        // The offered font is not bold while the chosen one is, so bold differs and is taken from
        // the choice.
        const LabelFont result = FromQFont(font, previous, QFont(c.family, 10));
        EXPECT_EQ(result.Name, c.stored) << c.previous << " -> " << c.family.toStdString();
        EXPECT_EQ(result.Size, 10);
        EXPECT_TRUE(result.Style.bold);
    }
}

// Each of the four style flags comes from the chosen font where it differs from the offered one,
// and from the previous style otherwise.
TEST(FontEffectDialog, AStyleFlagChangesOnlyWhereTheChosenFontDiffersFromTheOfferedOne)
{
    const struct {
        FontStyleSet previous, offered, chosen, result;
        const char* what;
    } cases[] = {
        {{.bold = true, .italic = true},
         {.bold = true},
         {.bold = true},
         {.bold = true, .italic = true},
         "italic the family cannot show survives"},
        {{.bold = true, .italic = true}, {.bold = true}, {}, {.italic = true}, "bold switched off"},
        {{},
         {},
         {.italic = true, .underline = true},
         {.italic = true, .underline = true},
         "italic and underline switched on"},
        {{.strikeOut = true}, {.strikeOut = true}, {}, {}, "strike-out switched off"},
    };
    const auto qfont = [](const FontStyleSet& style) {
        QFont font(QStringLiteral("Noto Serif CJK SC"), 20);
        font.setBold(style.bold);
        font.setItalic(style.italic);
        font.setUnderline(style.underline);
        font.setStrikeOut(style.strikeOut);
        return font;
    };
    for (const auto& c : cases) {
        LabelFont previous;
        previous.Style = c.previous;
        EXPECT_EQ(FromQFont(qfont(c.chosen), previous, qfont(c.offered)).Style, c.result) << c.what;
    }

    // The system dialog starts on a face the family has: bold without the italic it lacks.
    LabelFont both;
    both.Style = {.bold = true, .italic = true, .underline = true};
    // FontDialogStart builds the font the chooser starts from. For the default face, italic is
    // left out while bold and underline stay.
    const QFont start = FontDialogStart(both);
    EXPECT_TRUE(start.bold());
    EXPECT_FALSE(start.italic());
    EXPECT_TRUE(start.underline());
    // Nimbus Sans does get italic in its start font.
    both.Name = "Nimbus Sans";
    EXPECT_TRUE(FontDialogStart(both).italic());
}

// Clicking the bold and italic boxes flips just those flags; the strike-out set earlier stays. The
// sample follows the new style.
TEST(FontEffectDialog, BoldAndItalicHaveBoxesOfTheirOwn)
{
    FontEffectDialog dialog;
    LabelFont font;
    font.Style = {.italic = true, .strikeOut = true};
    dialog.setLabelFont(font);
    EXPECT_FALSE(Find<QCheckBox>(dialog, "bold")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(dialog, "italic")->isChecked());
    Find<QCheckBox>(dialog, "bold")->click();
    Find<QCheckBox>(dialog, "italic")->click();
    EXPECT_EQ(dialog.labelFont().Style, (FontStyleSet{.bold = true, .strikeOut = true}));
    EXPECT_EQ(dialog.sample().font().Style, dialog.labelFont().Style);
}

TEST(FontEffectDialog, TexturePicturesLoadFromAnySupportedKindReportFailuresAndClear)
{
    TempDir dir;
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    // The same 8×4 picture is written in two encodings, plus a file whose bytes are not an image.
    WriteFileBytes(dir.file("t.bmp"), EncodedImage(image, "BMP"));
    WriteFileBytes(dir.file("t.png"), EncodedImage(image, "PNG"));
    WriteFileBytes(dir.file("broken.jpg"), "no jpeg here");

    std::vector<QString> reports;
    FontEffectDialog dialog;
    // Failures go to the injected reporter as text, instead of a message box, so the test can
    // count them.
    dialog.setErrorReporter([&](const QString& text) { reports.push_back(text); });
    Find<QGroupBox>(dialog, "texture")->setChecked(true);  // its buttons work while it is on
    for (const char* name : {"t.bmp", "t.png"}) {
        // Each pass injects a chooser that returns one file path. The button loads it, and the
        // size check shows the picture was decoded.
        dialog.setPictureChooser([&](QWidget*) { return QString::fromStdString(dir.file(name)); });
        Find<QPushButton>(dialog, "loadTexture")->click();
        ASSERT_FALSE(dialog.effect().Texture.Picture.isEmpty()) << name;
        EXPECT_EQ(dialog.effect().Texture.Picture.image.size(), QSize(8, 4)) << name;
    }
    EXPECT_TRUE(reports.empty());
    // Recorded so the failed load below can be shown not to replace the last good picture.
    const PictureKind loaded = dialog.effect().Texture.Picture.kind;

    // loadTexture returns false for a file it cannot decode, and reports exactly once with text
    // naming the file.
    EXPECT_FALSE(dialog.loadTexture(QString::fromStdString(dir.file("broken.jpg"))));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("broken.jpg"))) << reports[0].toStdString();
    EXPECT_EQ(dialog.effect().Texture.Picture.kind, loaded);  // the last good picture stays

    // An empty path means the chooser was cancelled, so the picture stays.
    dialog.setPictureChooser([](QWidget*) { return QString(); });
    dialog.chooseTexture();  // cancelled: nothing changes
    EXPECT_FALSE(dialog.effect().Texture.Picture.isEmpty());

    // Clearing empties the picture in both the effect and the sample.
    Find<QPushButton>(dialog, "clearTexture")->click();
    EXPECT_TRUE(dialog.effect().Texture.Picture.isEmpty());
    EXPECT_TRUE(dialog.sample().effect().Texture.Picture.isEmpty());
}

TEST(ColourCombo, SelectsPaletteEntriesOrAnEntryOfItsOwnAndAsksForOthers)
{
    ColourCombo combo;
    std::vector<QColor> changes;
    QObject::connect(&combo, &ColourCombo::colourChanged,
                     [&](const QColor& c) { changes.push_back(c); });
    // The palette size before any colour of its own is added.
    const int entries = combo.count();

    // This stored value matches a palette entry. The combo selects that entry and adds nothing.
    combo.setColour(ColorFromWindows(15780518));  // sky blue is in the palette
    EXPECT_EQ(combo.currentText(), QStringLiteral("天蓝"));
    EXPECT_EQ(combo.count(), entries);
    // A colour outside the palette gets one extra entry, labelled #rrggbb in hex.
    combo.setColour(QColor(1, 2, 3));
    EXPECT_EQ(combo.currentText(), QStringLiteral("#010203"));
    EXPECT_EQ(combo.count(), entries + 1);
    // A second outside colour reuses that entry instead of adding another, so the count stays one
    // above the palette.
    combo.setColour(QColor(4, 5, 6));  // one entry of its own, reused
    EXPECT_EQ(combo.count(), entries + 1);
    // One colourChanged per setColour call, whether the colour is a palette entry or one of its
    // own.
    EXPECT_EQ(changes.size(), 3u);

    // The last entry asks for any colour; cancelling keeps the current one.
    std::optional<QColor> answer;
    combo.setColourChooser([&](const QColor&, QWidget*) { return answer; });
    // Emitting activated with the chooser row stands in for the user picking it. With answer
    // empty, the chooser counts as cancelled, and the combo goes back to its own #040506 entry.
    emit combo.activated(combo.chooserIndex());
    EXPECT_EQ(combo.colour(), QColor(4, 5, 6));
    EXPECT_EQ(combo.currentText(), QStringLiteral("#040506"));
    answer = QColor(255, 255, 0);
    // Yellow comes back from the chooser and is a palette entry, so that entry is selected by
    // name.
    emit combo.activated(combo.chooserIndex());
    EXPECT_EQ(combo.colour(), QColor(255, 255, 0));
    EXPECT_EQ(combo.currentText(), QStringLiteral("黄色"));
    // Choosing a palette entry picks its colour.
    emit combo.activated(0);
    EXPECT_EQ(combo.colour(), QColor(0, 0, 0));
    // Five changes: three from setColour, one for yellow and one for black. The cancelled choice
    // emitted nothing.
    EXPECT_EQ(changes.size(), 5u);
}
