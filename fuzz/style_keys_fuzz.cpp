// libFuzzer target for the style keys: a label-style section of arbitrary text is read into a
// style, written back over the same text, and read again. Besides any crash or sanitizer report,
// it stops on a style that does not survive the round trip: every field must come back as read
// (the face name as a read of its written value gives it), and the two enumerations in range.
#include "label_style/label_style.h"
#include "settings/ini_document.h"
#include "settings/label_style_persistence.h"
#include "settings/settings_edit.h"
#include "settings/settings_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A folder that does not exist: no texture file is ever found, so only the keys are read.
constexpr const char* kPath = "/nonexistent-tarnik-fuzz/ScreenSaver.ini";
constexpr const char* kSection = "N";

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "style keys: %s\n", what);
    std::abort();
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// What a read of "FontName=<name>" gives: the value without blanks around it and without one
// pair of enclosing quotes.
std::string AsReadBack(std::string_view name)
{
    while (!name.empty() && IsBlank(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && IsBlank(name.back()))
        name.remove_suffix(1);
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
        name.back() == name.front())
        name = name.substr(1, name.size() - 2);
    return std::string(name);
}

bool SameEffect(const TextEffect& a, const TextEffect& b)
{
    return a.Alpha == b.Alpha && a.Blur == b.Blur && a.Noise == b.Noise && a.Spray == b.Spray &&
           a.Angle == b.Angle && a.Outline == b.Outline && a.HorzMirror == b.HorzMirror &&
           a.VertMirror == b.VertMirror && a.Shadow.Enabled == b.Shadow.Enabled &&
           a.Shadow.Alpha == b.Shadow.Alpha && a.Shadow.Blur == b.Shadow.Blur &&
           a.Shadow.Color == b.Shadow.Color && a.Shadow.OffsetX == b.Shadow.OffsetX &&
           a.Shadow.OffsetY == b.Shadow.OffsetY && a.Gradual.Enabled == b.Gradual.Enabled &&
           a.Gradual.StartColor == b.Gradual.StartColor &&
           a.Gradual.EndColor == b.Gradual.EndColor && a.Gradual.Style == b.Gradual.Style &&
           a.Texture.Enabled == b.Texture.Enabled && a.Texture.Mode == b.Texture.Mode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text = std::string("[") + kSection + "]\r\n";
    text.append(reinterpret_cast<const char*>(data), size);
    const IniDocument document = IniDocument::FromBytes(text);

    // The section's own look starts with the texture on, so the texture branch runs too.
    LabelStyle read;
    if (LoadLabelStyle(SettingsReader(kPath, document), read, kSection))
        Fail("a texture problem without a texture file");
    if (read.effect.Gradual.Style >= 6 || read.effect.Texture.Mode >= 4)
        Fail("an enumeration out of range");
    if (TextToFontStyle(FontStyleToText(read.font.Style)) != read.font.Style)
        Fail("the style set does not survive its text");

    SettingsEdit edit(kPath, document);
    try {
        SaveLabelStyle(edit, read, kSection);
    } catch (const SettingsEncodingError&) {
        // A face name read from bytes that form no character cannot be stored: refused, as it
        // must be, before anything changes.
        return 0;
    }
    if (!edit.sideFiles().empty())
        Fail("a texture file written for a style without a picture");

    // Every field was written, so every field has to come back from the text.
    LabelStyle again;
    LoadLabelStyle(SettingsReader(kPath, edit.document()), again, kSection);
    if (again.font.Size != read.font.Size || again.font.Color != read.font.Color ||
        again.font.Style != read.font.Style)
        Fail("a font field changed on the way back");
    if (again.font.Name != AsReadBack(read.font.Name))
        Fail("the face name changed on the way back");
    if (!SameEffect(again.effect, read.effect))
        Fail("an effect field changed on the way back");
    return 0;
}
