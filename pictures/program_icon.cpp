/*
 * Collects the square pixmaps ProgramIconPixmap draws at eight sides, 16 to 256 pixels, into one
 * QIcon.
 */
#include "pictures/program_icon.h"

QIcon ProgramIcon()
{
    QIcon icon;
    // Each side adds one pixmap; QIcon picks among them by the size asked.
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(ProgramIconPixmap(side));
    return icon;
}
