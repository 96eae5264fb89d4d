/*
 * Stores a label's font and text effect as keys of one settings section and reads them back, with
 * the texture picture in a JPEG file beside the settings file. Saving and loading walk the same
 * kEffectKeys table, whose get and set functions link each key to one field of TextEffect, so both
 * use the same keys in the same order. The font style set is stored as text in brackets. The
 * SettingsFile overload of SaveLabelStyle runs all of a style's writes in one transaction.
 * LoadLabelStyle starts from the section's defaults, reads each key with the current value as its
 * fallback, puts out-of-range enums back in range and then loads the picture.
 */
#include "settings/label_style_persistence.h"

#include "picture_value/jpeg_codec.h"
#include "picture_value/picture.h"
#include "picture_value/texture_file.h"
#include "platform/app_directory.h"
#include "settings/setting_keys.h"
#include "settings/settings_file.h"
#include "settings/settings_reader.h"
#include "settings/settings_transaction.h"

#include <array>
#include <filesystem>

namespace {

// One stored field of the text effect. Reads keep the low bits that fit the field, as the settings
// file holds plain integers: an Alpha of 300 becomes 44.
struct EffectKey {
    const char* key;
    // True for flags, which are written with WriteBool and read with ReadBool instead of as
    // integers.
    bool boolean;
    int (*get)(const TextEffect&);
    void (*set)(TextEffect&, int);
};

// The effect keys in the order they are written.
constexpr std::array<EffectKey, 20> kEffectKeys = {{
    {"Alpha", false, [](const TextEffect& e) { return int(e.Alpha); },
     [](TextEffect& e, int v) { e.Alpha = uint8_t(v); }},
    {"Blur", false, [](const TextEffect& e) { return int(e.Blur); },
     [](TextEffect& e, int v) { e.Blur = uint8_t(v); }},
    {"Noise", false, [](const TextEffect& e) { return int(e.Noise); },
     [](TextEffect& e, int v) { e.Noise = uint8_t(v); }},
    {"Spray", false, [](const TextEffect& e) { return int(e.Spray); },
     [](TextEffect& e, int v) { e.Spray = uint8_t(v); }},
    {"Angle", false, [](const TextEffect& e) { return int(e.Angle); },
     [](TextEffect& e, int v) { e.Angle = int16_t(v); }},
    {"Outline", true, [](const TextEffect& e) { return int(e.Outline); },
     [](TextEffect& e, int v) { e.Outline = v != 0; }},
    {"HorzMirror", true, [](const TextEffect& e) { return int(e.HorzMirror); },
     [](TextEffect& e, int v) { e.HorzMirror = v != 0; }},
    {"VertMirror", true, [](const TextEffect& e) { return int(e.VertMirror); },
     [](TextEffect& e, int v) { e.VertMirror = v != 0; }},
    {"Shadow", true, [](const TextEffect& e) { return int(e.Shadow.Enabled); },
     [](TextEffect& e, int v) { e.Shadow.Enabled = v != 0; }},
    {"ShadowAlpha", false, [](const TextEffect& e) { return int(e.Shadow.Alpha); },
     [](TextEffect& e, int v) { e.Shadow.Alpha = uint8_t(v); }},
    {"ShadowBlur", false, [](const TextEffect& e) { return int(e.Shadow.Blur); },
     [](TextEffect& e, int v) { e.Shadow.Blur = uint8_t(v); }},
    {"ShadowColor", false, [](const TextEffect& e) { return int(e.Shadow.Color); },
     [](TextEffect& e, int v) { e.Shadow.Color = int32_t(v); }},
    {"ShadowOffsetX", false, [](const TextEffect& e) { return int(e.Shadow.OffsetX); },
     [](TextEffect& e, int v) { e.Shadow.OffsetX = int8_t(v); }},
    {"ShadowOffsetY", false, [](const TextEffect& e) { return int(e.Shadow.OffsetY); },
     [](TextEffect& e, int v) { e.Shadow.OffsetY = int8_t(v); }},
    {"Gradual", true, [](const TextEffect& e) { return int(e.Gradual.Enabled); },
     [](TextEffect& e, int v) { e.Gradual.Enabled = v != 0; }},
    {"GradualStartColor", false, [](const TextEffect& e) { return int(e.Gradual.StartColor); },
     [](TextEffect& e, int v) { e.Gradual.StartColor = int32_t(v); }},
    {"GradualEndColor", false, [](const TextEffect& e) { return int(e.Gradual.EndColor); },
     [](TextEffect& e, int v) { e.Gradual.EndColor = int32_t(v); }},
    {"GradualStyle", false, [](const TextEffect& e) { return int(e.Gradual.Style); },
     [](TextEffect& e, int v) { e.Gradual.Style = uint8_t(v); }},
    {"Texture", true, [](const TextEffect& e) { return int(e.Texture.Enabled); },
     [](TextEffect& e, int v) { e.Texture.Enabled = v != 0; }},
    {"TextureMode", false, [](const TextEffect& e) { return int(e.Texture.Mode); },
     [](TextEffect& e, int v) { e.Texture.Mode = uint8_t(v); }},
}};

// Stored values at or above these counts are not valid, and loading replaces them.
constexpr int kGradualStyles = 6;
constexpr int kTextureModes = 4;

struct StyleName {
    // Pointer to the flag in FontStyleSet, so one loop serves all four styles.
    bool FontStyleSet::*member;
    const char* name;
};

// The fixed order in which the style set is written.
constexpr std::array<StyleName, 4> kStyleNames = {{
    {&FontStyleSet::bold, "fsBold"},
    {&FontStyleSet::italic, "fsItalic"},
    {&FontStyleSet::underline, "fsUnderline"},
    {&FontStyleSet::strikeOut, "fsStrikeOut"},
}};

}  // namespace

std::string FontStyleToText(const FontStyleSet& style)
{
    std::string text = "[";
    for (const StyleName& entry : kStyleNames) {
        if (!(style.*entry.member))
            continue;
        // A comma goes before every name but the first: bold with underline gives
        // "[fsBold,fsUnderline]", and no styles give "[]".
        if (text != "[")
            text += ",";
        text += entry.name;
    }
    return text + "]";
}

FontStyleSet TextToFontStyle(const std::string& text)
{
    FontStyleSet style;
    for (const StyleName& entry : kStyleNames)
        style.*entry.member = text.find(entry.name) != std::string::npos;
    return style;
}

std::string TextureFileName(const std::string& section)
{
    return section + ".jpg";
}

std::string TextureFilePath(const std::string& directory, const std::string& section)
{
    // `directory` must end with a separator; LoadLabelStyle passes DirectoryWithSeparator.
    return directory + TextureFileName(section);
}

void SaveLabelStyle(SettingsEdit& edit, const LabelStyle& style, const std::string& section)
{
    const LabelFont& font = style.font;
    edit.WriteInteger(section, "FontSize", font.Size);
    edit.WriteString(section, "FontName", font.Name);
    edit.WriteInteger(section, "FontColor", font.Color);
    edit.WriteString(section, "FontStyle", FontStyleToText(font.Style));

    // A held picture is kept even while the texture is switched off, so switching it back on later
    // finds it.
    const TextEffect& effect = style.effect;
    // With an empty picture no side file is written.
    if (!effect.Texture.Picture.isEmpty())
        edit.WriteSideFile(TextureFileName(section),
                           PictureToJpeg(effect.Texture.Picture).toStdString());

    for (const EffectKey& entry : kEffectKeys) {
        if (entry.boolean)
            edit.WriteBool(section, entry.key, entry.get(effect) != 0);
        else
            edit.WriteInteger(section, entry.key, entry.get(effect));
    }
}

void SaveLabelStyle(SettingsFile& file, const LabelStyle& style, const std::string& section)
{
    // All of the style's keys and its side file go into one transaction, committed after the last
    // write.
    SettingsTransaction transaction(file.path());
    SaveLabelStyle(transaction.edit(), style, section);
    transaction.Commit();
}

std::optional<std::string> LoadLabelStyle(const SettingsReader& file, LabelStyle& style,
                                          const std::string& section, QSize textureBox)
{
    // Every reader starts from the section's own defaults, so the dialog shows a missing key as
    // the saver draws it.
    style = DefaultLabelStyle(section);
    LabelFont& font = style.font;
    font.Name = file.ReadString(section, "FontName", font.Name);
    font.Size = file.ReadInteger(section, "FontSize", font.Size);
    font.Color = file.ReadInteger(section, "FontColor", font.Color);
    // The fallback text comes from the default style, so a missing key gives the default styles
    // back.
    font.Style =
        TextToFontStyle(file.ReadString(section, "FontStyle", FontStyleToText(font.Style)));

    TextEffect& effect = style.effect;
    for (const EffectKey& entry : kEffectKeys) {
        const int current = entry.get(effect);
        // The current value, still the default, is the fallback; set then cuts the value read down
        // to the field's type.
        entry.set(effect, entry.boolean ? int(file.ReadBool(section, entry.key, current != 0))
                                        : file.ReadInteger(section, entry.key, current));
    }
    // The field is unsigned, so a stored -1 arrives as 255 and is reset here too.
    if (effect.Gradual.Style >= kGradualStyles)
        effect.Gradual.Style = gsLeftToRight;
    if (effect.Texture.Mode >= kTextureModes)
        effect.Texture.Mode = tmTiled;

    // A texture file that cannot be decoded costs only the picture: the caller goes on with the
    // font and effect set, and learns which file failed.
    std::optional<std::string> problem;
    const std::string path = TextureFilePath(DirectoryWithSeparator(file.path()), section);
    std::error_code error;
    // The error_code overload makes a file system error count as no file instead of throwing. A
    // disabled texture or a missing file leaves the default picture and no problem.
    if (effect.Texture.Enabled && std::filesystem::is_regular_file(path, error)) {
        try {
            effect.Texture.Picture = LoadTextureFile(path, textureBox);
        } catch (const PictureError& failure) {
            // Only PictureError is caught; any other exception leaves this function.
            problem = MessageNamingFile(failure, path);
        }
    }
    return problem;
}
