#pragma once

#include "label_style/label_style.h"

#include <QSize>

#include <optional>
#include <string>

class SettingsEdit;
class SettingsFile;
class SettingsReader;

// The style set as the settings file keeps it: "[fsBold,fsUnderline]".
std::string FontStyleToText(const FontStyleSet& style);
// Each style is present when its name occurs anywhere in the text (case-sensitive).
FontStyleSet TextToFontStyle(const std::string& text);

// Writes the section's 24 keys and, when the texture holds a picture, its TextureFile (every
// picture kind becomes a JPEG) into a save being gathered. Throws SettingsEncodingError /
// PictureError before anything reaches the disk.
void SaveLabelStyle(SettingsEdit& edit, const LabelStyle& style, const std::string& section);
// The same as a save of its own, at once: all of it or, on any error, nothing.
void SaveLabelStyle(SettingsFile& file, const LabelStyle& style, const std::string& section);
// Reads the section into the style, replacing all of it: each font and effect field from the file
// or, where its key is missing, as DefaultLabelStyle(section) has it; and the texture picture when
// the texture is enabled and its file exists. Returns a message naming the texture file when that
// file exists but could not be decoded (the picture is skipped, font and effect are set), nullopt
// otherwise. The texture is kept at the size that covers
// textureBox, the largest box a label can take where it is shown (LoadTextureFile).
std::optional<std::string> LoadLabelStyle(const SettingsReader& file, LabelStyle& style,
                                          const std::string& section, QSize textureBox = QSize());
// The name of the JPEG side file of a style section: section + ".jpg".
std::string TextureFileName(const std::string& section);
// The JPEG side file of a style section: directory + section + ".jpg".
std::string TextureFilePath(const std::string& directory, const std::string& section);
