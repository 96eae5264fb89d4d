#pragma once
// The program's icon, drawn from the SVG that the install also puts into the icon theme, or where
// there is no SVG renderer (Windows) from the icon file made from it: every window carries it,
// and the settings dialog's about tab shows it. Each way is a folder of its own (icon_svg/,
// icon_ico/).

#include <QIcon>
#include <QPixmap>

// The icon drawn square at the given side in pixels; transparent around the drawing.
QPixmap ProgramIconPixmap(int side);

// The icon in the sizes window managers and task bars ask for, 16 to 256 pixels.
QIcon ProgramIcon();
