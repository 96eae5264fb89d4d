/*
 * Saves label styles into a section of a settings file and loads them back, and checks each result
 * through the settings file and the texture file beside it. Each section's texture is a JPEG named
 * after the section in the same folder as ScreenSaver.ini, and LoadLabelStyle reports a problem
 * only as an optional message. The tests cover the font style text, the key order and field
 * widths, the defaults for missing keys, and which picture kinds reach the texture file. They also
 * check that a failing texture write or a face name the file cannot encode stops the save before
 * any key is written.
 */
#include "settings/label_style_persistence.h"

#include "label_style/label_style.h"
#include "picture_value/jpeg_codec.h"
#include "picture_value/picture_limits.h"
#include "picture_value/texture_file.h"
#include "settings/settings_file.h"
#include "support/temp_dir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// The order in which SaveLabelStyle must write a section's keys; the round-trip test looks for
// each one after where it found the one before.
const char* const kKeysInOrder[] = {
    "FontSize",        "FontName",      "FontColor",  "FontStyle",
    "Alpha",           "Blur",          "Noise",      "Spray",
    "Angle",           "Outline",       "HorzMirror", "VertMirror",
    "Shadow",          "ShadowAlpha",   "ShadowBlur", "ShadowColor",
    "ShadowOffsetX",   "ShadowOffsetY", "Gradual",    "GradualStartColor",
    "GradualEndColor", "GradualStyle",  "Texture",    "TextureMode"};

// A solid, opaque 16×8 picture in the colour (200, 40, 10); the metafile case expects this colour
// back from the stored JPEG, within the JPEG tolerance.
QImage Swatch()
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 10));
    return image;
}

// A picture as loading a file of a kind other than JPEG gives it: the file's pixels, premultiplied
// where they have alpha, and no bytes of the file. (A JPEG comes from DecodeJpegPicture.)
Picture DecodedPicture(PictureKind kind, const QImage& pixels)
{
    Picture picture;
    picture.kind = kind;
    picture.image = NormalisePixels(pixels);
    return picture;
}

// Each test gets a fresh temporary folder, so sections and texture files never carry over between
// tests.
class LabelStylePersistence : public testing::Test {
protected:
    std::string iniPath() const { return dir.file("ScreenSaver.ini"); }
    // "StartEnd" gives StartEnd.jpg in the same folder as ScreenSaver.ini.
    std::string texturePath(const std::string& section) const { return dir.file(section + ".jpg"); }
    std::string iniText() const { return ReadFileBytes(iniPath()); }

    TempDir dir;
    // dir must stay declared before file: members are built in declaration order, so this
    // initialiser calls dir.file on a TempDir that already exists.
    SettingsFile file{dir.file("ScreenSaver.ini")};
};

}  // namespace

// Writing puts the names between brackets, always in the order bold, italic, underline,
// strike-out; reading only looks for each exact name as a substring.
TEST(FontStyleText, WritesTheNamesInFixedOrderAndFindsThemAnywhere)
{
    struct Case {
        FontStyleSet style;
        const char* text;
    };
    const Case writes[] = {
        {{}, "[]"},
        {{.bold = true, .underline = true}, "[fsBold,fsUnderline]"},
        {{.italic = true, .strikeOut = true}, "[fsItalic,fsStrikeOut]"},
        {{.strikeOut = true}, "[fsStrikeOut]"},
        {{true, true, true, true}, "[fsBold,fsItalic,fsUnderline,fsStrikeOut]"},
    };
    for (const Case& c : writes) {
        EXPECT_EQ(FontStyleToText(c.style), c.text);
        EXPECT_EQ(TextToFontStyle(c.text), c.style) << c.text;
    }
    // These are read only: brackets, order, separators and repeats don't matter, but spelling and
    // case do, so "fsitalic" and "[Bold]" give no style while "xfsItalicx" still gives italic.
    const Case reads[] = {
        {{.bold = true, .strikeOut = true}, "[fsStrikeOut,fsBold]"},
        {{}, "fsitalic"},
        {{}, "[Bold]"},
        {{}, ""},
        {{.italic = true}, "xfsItalicx"},
        {{.bold = true, .underline = true}, "fsUnderline fsBold fsBold"},
    };
    for (const Case& c : reads)
        EXPECT_EQ(TextToFontStyle(c.text), c.style) << c.text;
}

TEST_F(LabelStylePersistence, RoundTripsEveryFieldInKeyOrderWithTheJpegTextureByteForByte)
{
    // Quality 75 makes a JPEG whose bytes differ from any the saver would make itself, so matching
    // bytes later prove the file was copied and not encoded again.
    const QByteArray jpeg = EncodeJpeg(Swatch(), 75);
    LabelStyle original;
    // A negative font colour and a two-byte face name must come back unchanged.
    original.font = LabelFont{.Name = "黑体",
                              .Size = 36,
                              .Color = -16777208,
                              .Style = {.italic = true, .strikeOut = true}};
    TextEffect effect;
    effect.Alpha = 55;
    effect.Blur = 7;
    effect.Noise = 200;
    effect.Spray = 255;
    effect.Angle = -360;
    effect.Outline = true;
    effect.HorzMirror = true;
    effect.VertMirror = true;
    effect.Shadow = {
        .Enabled = true, .Alpha = 12, .Blur = 0, .Color = 255, .OffsetX = -20, .OffsetY = 20};
    effect.Gradual = {.Enabled = true, .StartColor = 123456, .EndColor = -1, .Style = gsCenterToTB};
    effect.Texture.Enabled = true;
    effect.Texture.Mode = tmNormal;
    // The picture keeps the JPEG's own bytes, which lets the texture file hold exactly those
    // bytes.
    effect.Texture.Picture = DecodeJpegPicture(jpeg, dir.file("source.jpg"));
    original.effect = effect;

    SaveLabelStyle(file, original, "StartEnd");

    const std::string text = iniText();
    // Each search starts just past the previous match, so a key found only before its predecessor
    // fails as out of order.
    size_t last = 0;
    for (const char* key : kKeysInOrder) {
        const size_t at = text.find("\n" + std::string(key) + "=", last);
        ASSERT_NE(at, std::string::npos) << key << " missing or out of order";
        last = at + 1;
    }
    EXPECT_EQ(ReadFileBytes(texturePath("StartEnd")), jpeg.toStdString());

    LabelStyle loaded;
    // nullopt means the load found nothing to report.
    EXPECT_EQ(LoadLabelStyle(file.Contents(), loaded, "StartEnd"), std::nullopt);
    const LabelFont& font = loaded.font;
    EXPECT_EQ(font.Name, "黑体");
    EXPECT_EQ(font.Size, 36);
    EXPECT_EQ(font.Color, -16777208);
    EXPECT_EQ(font.Style, original.font.Style);
    const TextEffect& e = loaded.effect;
    // Flags compare as 1 here, so each field is checked as an int beside the numbers.
    EXPECT_EQ(std::vector<int>({e.Alpha, e.Blur, e.Noise, e.Spray, e.Angle, e.Outline, e.HorzMirror,
                                e.VertMirror}),
              std::vector<int>({55, 7, 200, 255, -360, 1, 1, 1}));
    EXPECT_EQ(std::vector<int>({e.Shadow.Enabled, e.Shadow.Alpha, e.Shadow.Blur, e.Shadow.Color,
                                e.Shadow.OffsetX, e.Shadow.OffsetY}),
              std::vector<int>({1, 12, 0, 255, -20, 20}));
    EXPECT_EQ(std::vector<int>({e.Gradual.Enabled, e.Gradual.StartColor, e.Gradual.EndColor,
                                e.Gradual.Style, e.Texture.Enabled, e.Texture.Mode}),
              std::vector<int>({1, 123456, -1, gsCenterToTB, 1, tmNormal}));
    EXPECT_EQ(e.Texture.Picture.kind, PictureKind::Jpeg);
    EXPECT_EQ(e.Texture.Picture.sourceBytes, jpeg);

    // Saving the loaded style again writes the very same bytes.
    const std::string before = ReadFileBytes(texturePath("StartEnd"));
    SaveLabelStyle(file, loaded, "StartEnd");
    EXPECT_EQ(ReadFileBytes(texturePath("StartEnd")), before);
}

// Stored integers are cut to each field's width: Alpha 300 becomes 44 (300 − 256), Noise −1
// becomes 255, Angle 70000 becomes 4464 (70000 − 65536), ShadowOffsetY 200 becomes −56 as a signed
// byte, and ShadowAlpha 256 becomes 0. An enumeration takes the low byte first, so GradualStyle
// 262 reads as 6; 6 is out of range and falls back to 0, while 5 is kept.
TEST_F(LabelStylePersistence, StoredIntegersKeepTheFieldWidthAndEnumerationsFallBackToTheFirst)
{
    struct Case {
        const char* key;
        int stored;
        int (*field)(const TextEffect&);
        int expected;
    };
    const Case cases[] = {
        {"Alpha", 300, [](const TextEffect& e) { return int(e.Alpha); }, 44},
        {"Noise", -1, [](const TextEffect& e) { return int(e.Noise); }, 255},
        {"Angle", 70000, [](const TextEffect& e) { return int(e.Angle); }, 4464},
        {"Angle", -360, [](const TextEffect& e) { return int(e.Angle); }, -360},
        {"ShadowOffsetX", -3, [](const TextEffect& e) { return int(e.Shadow.OffsetX); }, -3},
        {"ShadowOffsetY", 200, [](const TextEffect& e) { return int(e.Shadow.OffsetY); }, -56},
        {"ShadowAlpha", 256, [](const TextEffect& e) { return int(e.Shadow.Alpha); }, 0},
        {"GradualStyle", 5, [](const TextEffect& e) { return int(e.Gradual.Style); }, 5},
        {"GradualStyle", 6, [](const TextEffect& e) { return int(e.Gradual.Style); }, 0},
        {"GradualStyle", 262, [](const TextEffect& e) { return int(e.Gradual.Style); },
         0},  // low byte 6
        {"TextureMode", 3, [](const TextEffect& e) { return int(e.Texture.Mode); }, 3},
        {"TextureMode", 7, [](const TextEffect& e) { return int(e.Texture.Mode); }, 0},
        {"Outline", 2, [](const TextEffect& e) { return int(e.Outline); }, 1},
    };
    for (const Case& c : cases) {
        // All cases share section "N"; a later case of the same key overwrites the earlier value,
        // and a fresh LabelStyle keeps one case's result from leaking into the next.
        file.WriteInteger("N", c.key, c.stored);
        LabelStyle label;
        LoadLabelStyle(file.Contents(), label, "N");
        EXPECT_EQ(c.field(label.effect), c.expected) << c.key << "=" << c.stored;
    }
}

TEST_F(LabelStylePersistence, MissingKeysGiveTheSectionsOwnLookWhateverTheStyleHeldBefore)
{
    // The file exists, but it holds no style section, so every key of the tested sections is
    // missing.
    file.WriteString("System", "Title", "unrelated");  // a file without any style section
    WriteFileBytes(texturePath("Week"), EncodeJpeg(Swatch()).toStdString());

    struct Case {
        const char* section;
        bool texture;
    };
    // Title and Week default to a texture and StartEnd doesn't; only Week has a texture file to
    // pick up.
    const Case cases[] = {{"Title", true}, {"StartEnd", false}, {"Week", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // Whatever the style held before reading plays no part: the saver and the dialog read
        // a missing key alike.
        LabelStyle label;
        label.font = LabelFont{.Name = "Arial", .Size = 9, .Color = 255, .Style = {.bold = true}};
        label.effect.Alpha = 3;
        label.effect.Shadow.Enabled = false;
        // Each field is set opposite to the expected default, so a passing check proves the load
        // overwrote it.
        label.effect.Texture.Enabled = !c.texture;
        EXPECT_EQ(LoadLabelStyle(file.Contents(), label, c.section), std::nullopt);
        EXPECT_EQ(label.font.Name, "宋体");
        EXPECT_EQ(label.font.Size, 48);
        EXPECT_EQ(label.font.Color, 0);
        EXPECT_EQ(label.font.Style, FontStyleSet{});
        EXPECT_TRUE(label.effect.Shadow.Enabled);
        EXPECT_EQ(label.effect.Texture.Enabled, c.texture);
        EXPECT_EQ(label.effect.Alpha, 100);
        // Only an enabled texture picks up an existing texture file.
        const bool expectPicture = c.texture && std::string(c.section) == "Week";
        EXPECT_EQ(!label.effect.Texture.Picture.isEmpty(), expectPicture);
    }

    // Saving what was read keeps the look: shadow and texture stay on.
    LabelStyle read;
    // Section "N" has no keys in this test; saving its defaults and reading them back shows that
    // shadow and texture come out on.
    LoadLabelStyle(file.Contents(), read, "N");
    SaveLabelStyle(file, read, "N");
    EXPECT_EQ(file.ReadInteger("N", "Shadow", -1), 1);
    EXPECT_EQ(file.ReadInteger("N", "Texture", -1), 1);
}

TEST_F(LabelStylePersistence, ADisabledTexturePictureIsStillWrittenAndAClearedOneLeavesTheOldFile)
{
    LabelStyle label;
    TextEffect effect;
    effect.Texture.Picture = DecodedPicture(PictureKind::Bitmap, Swatch());
    ASSERT_EQ(effect.Texture.Picture.kind, PictureKind::Bitmap);
    label.effect = effect;
    // The texture stays disabled in this save, yet its picture is still written to Title.jpg.
    SaveLabelStyle(file, label, "Title");

    // A bitmap is stored as a JPEG of the same picture.
    const Picture stored = LoadTextureFile(texturePath("Title"));
    EXPECT_EQ(stored.kind, PictureKind::Jpeg);
    EXPECT_EQ(stored.image.size(), Swatch().size());

    LabelStyle dialog;
    // With the stored Texture=0, the load leaves the picture empty although the file exists.
    LoadLabelStyle(file.Contents(), dialog, "Title");
    EXPECT_TRUE(dialog.effect.Texture.Picture.isEmpty()) << "Texture=0 leaves the picture out";

    LabelStyle saver;
    // Switching only the key to on is enough for the next load to read the existing file.
    file.WriteBool("Title", "Texture", true);
    LoadLabelStyle(file.Contents(), saver, "Title");
    EXPECT_FALSE(saver.effect.Texture.Picture.isEmpty());

    // A style saved without its picture leaves the file alone (only the dialog's clearing removes
    // it, with the texture switched off); an enabled texture loads it again.
    TextEffect cleared = saver.effect;
    cleared.Texture.Picture = Picture{};
    saver.effect = cleared;
    const std::string bytes = ReadFileBytes(texturePath("Title"));
    SaveLabelStyle(file, saver, "Title");
    EXPECT_EQ(ReadFileBytes(texturePath("Title")), bytes);
    LabelStyle again;
    LoadLabelStyle(file.Contents(), again, "Title");
    EXPECT_FALSE(again.effect.Texture.Picture.isEmpty());
}

// Each of these kinds is saved as a JPEG of its pixels, so the loaded kind is always Jpeg.
TEST_F(LabelStylePersistence, EveryPictureKindOfThePickerIsStoredAsAJpegTexture)
{
    // Half transparent, so that the white under the transparent parts shows in the stored colour.
    QImage translucent(16, 8, QImage::Format_ARGB32);
    // Blue at alpha 128 over white stores about red = green = 255 × 127 / 255 = 127 and blue =
    // 255, as the png and ico cases expect.
    translucent.fill(QColor(0, 0, 255, 128));
    Picture metafile;  // as the metafile loader renders one
    metafile.kind = PictureKind::Metafile;
    metafile.image = Swatch();
    const struct {
        const char* name;
        Picture picture;
        QColor stored;
    } cases[] = {
        {"png", DecodedPicture(PictureKind::Png, translucent), QColor(127, 127, 255)},
        {"ico", DecodedPicture(PictureKind::Icon, translucent), QColor(127, 127, 255)},
        {"metafile", metafile, QColor(200, 40, 10)},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.picture.isEmpty()) << c.name;
        LabelStyle label;
        label.effect.Texture.Picture = c.picture;
        SaveLabelStyle(file, label, "N");
        const std::string stored = ReadFileBytes(texturePath("N"));
        const Picture loaded = LoadTextureFile(texturePath("N"));
        EXPECT_EQ(loaded.kind, PictureKind::Jpeg) << c.name;
        EXPECT_EQ(loaded.image.size(), c.picture.image.size()) << c.name;
        const QColor pixel = loaded.image.pixelColor(4, 4);
        // A tolerance of 8 leaves room for JPEG loss.
        EXPECT_NEAR(pixel.red(), c.stored.red(), 8) << c.name;
        EXPECT_NEAR(pixel.green(), c.stored.green(), 8) << c.name;
        EXPECT_NEAR(pixel.blue(), c.stored.blue(), 8) << c.name;
        // The effect keys of a default style are written with the picture: TextureMode comes out
        // 0.
        EXPECT_EQ(file.ReadInteger("N", "TextureMode", -1), 0) << "the effect keys follow";
    }
}

// A texture file that won't decode gives a message naming its path, while every other key of the
// section still loads.
TEST_F(LabelStylePersistence, AnUndecodableTextureFileCostsOnlyThePictureAndIsNamed)
{
    file.WriteInteger("Title", "FontSize", 30);
    file.WriteInteger("Title", "Alpha", 60);
    file.WriteBool("Title", "Texture", true);
    WriteFileBytes(texturePath("Title"), "not a picture at all");

    LabelStyle label;
    const std::optional<std::string> problem = LoadLabelStyle(file.Contents(), label, "Title");
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(texturePath("Title")), std::string::npos) << *problem;
    EXPECT_EQ(label.font.Size, 30);
    EXPECT_EQ(label.effect.Alpha, 60);
    EXPECT_TRUE(label.effect.Texture.Enabled);
    EXPECT_TRUE(label.effect.Texture.Picture.isEmpty());
}

TEST_F(LabelStylePersistence, ATextureFileThatCannotBeWrittenIsReportedByNameAndNothingIsWritten)
{
    // A folder at the texture path makes the texture write fail.
    std::filesystem::create_directory(texturePath("Week"));  // a folder where the file should go
    LabelStyle label;
    TextEffect effect;
    effect.Texture.Picture = DecodeJpegPicture(EncodeJpeg(Swatch()), dir.file("swatch.jpg"));
    label.effect = effect;
    try {
        SaveLabelStyle(file, label, "Week");
        FAIL() << "the save went on";
    } catch (const SettingsWriteError& error) {
        EXPECT_EQ(error.path(), texturePath("Week"));
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + texturePath("Week"));
    }
    // The ini file is never created, which shows that the texture write comes before any key of
    // the style.
    EXPECT_FALSE(std::filesystem::exists(iniPath())) << "no key of the style was written";

    // A face name the file cannot hold stops the save as early: no key, no texture file.
    std::filesystem::remove(texturePath("Week"));
    // An emoji has no form in code page 936, so a new settings file can't hold this face name, and
    // the save throws SettingsEncodingError.
    label.font.Name = "Noto 😀";
    EXPECT_THROW(SaveLabelStyle(file, label, "Week"), SettingsEncodingError);
    EXPECT_FALSE(std::filesystem::exists(iniPath()));
    EXPECT_FALSE(std::filesystem::exists(texturePath("Week")));
}
