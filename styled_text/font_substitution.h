#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

// One face name as the settings file knows it and the installed family drawn in its place.
struct FontSubstitution {
    const char* faceName;  // UTF-8
    const char* family;
};

// Every face name that is drawn with another installed family.
std::span<const FontSubstitution> FontSubstitutions();

// The Chinese face names among them (宋体, 黑体, 楷体, 微软雅黑 …), in the table's order: the names a
// user of a Chinese Windows looks for in a font list, and the ones the settings file keeps.
QStringList ChineseFaceNames();

// The family to draw a stored face name with: the face itself where the system draws it with its
// own (a Windows machine, which has its Chinese faces), else its substitute when it has one (letter
// case ignored for Latin names), else the name itself, left to the system's own font matching.
QString SubstituteFontFamily(const QString& faceName);
// The same, told which faces the system draws with its own.
QString SubstituteFontFamily(const QString& faceName,
                             const std::function<bool(const QString&)>& ownFace);
