#include "dialog/about_tab.h"

#include "dialog/tab_controls.h"
#include "pictures/program_icon.h"

#include <QLabel>

AboutTab::AboutTab(QWidget* parent) : QWidget(parent)
{
    auto* Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 55, 55);
    // The program's own icon, the one its windows carry.
    Image1->setPixmap(ProgramIconPixmap(55));

    PlaceLabel(this, "lbl10", QStringLiteral("Tarnik计时器屏保 Ver1.3"), 85, 18);
}
