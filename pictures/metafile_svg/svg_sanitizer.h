#pragma once
// What a metafile converter writes is SVG text with pieces of the metafile (text, font names)
// copied into it unescaped, so a metafile can write markup of its own: an <image> of any file,
// a style that loads one. Before Qt SVG reads it, the document is parsed and written anew with
// only the drawing elements the converters make and no reference to anything outside it.

#include <QByteArray>

// The document rebuilt from its drawing elements: no DTD, entities, processing instructions,
// scripts, styles or unknown elements; links only to elements of the same document ("#id");
// images only as embedded PNG, JPEG, BMP or GIF data whose bytes are what they claim; nesting
// at most 256 deep. Parsing stops at the first XML error and keeps what came before it. Empty
// when no <svg> root came before the first error, when the root itself must go (a link to outside
// the document on it), or when the drawing holds more than
// kMaxDrawingCharacters of coordinates and other attributes (embedded pictures not counted):
// drawing that much would hold the caller for many seconds.
QByteArray SanitizeSvg(const QByteArray& svg, bool* tooComplex = nullptr);

inline constexpr qsizetype kMaxDrawingCharacters = 8 << 20;
