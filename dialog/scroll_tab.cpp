/*
 * Lays out the scroll tab at fixed pixel positions: a checkbox and three spin boxes, each box with
 * a right-aligned caption. It copies the scroll switch, repeat delay, scroll delay and step
 * between those controls and MainSettings, with load and store touching the same four fields.
 */
#include "dialog/scroll_tab.h"

#include "dialog/tab_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>

namespace {

// A caption whose right edge sits just before the spin box it names, as the captions differ in
// length but share one column of fields.
void PlaceCaption(QWidget* parent, const char* name, const QString& text, int top)
{
    PlaceRightAlignedLabel(parent, name, text, 113, top, 110);
}

}  // namespace

ScrollTab::ScrollTab(QWidget* parent) : QWidget(parent)
{
    CB_Scroll = PlaceCheckBox(this, "CB_Scroll", QStringLiteral("启用滚动"), 32, 20, 67);
    PlaceCaption(this, "Label1", QStringLiteral("循环延时(s)"), 63);
    // Each caption sits 5 pixels below its spin box's top (63 against 58). The rows are 35 to 37
    // pixels apart in one column at x 117.
    RepeatDelay =
        PlaceSpinBox(this, "RepeatDelay", 117, 58, 72, KeyInfo(Setting::RepeatDelay).range);
    PlaceCaption(this, "Label2", QStringLiteral("滚动时延时(ms)"), 100);
    ScrollDelay =
        PlaceSpinBox(this, "ScrollDelay", 117, 95, 72, KeyInfo(Setting::ScrollDelay).range);
    PlaceCaption(this, "Label8", QStringLiteral("滚动步长"), 135);
    SE_step = PlaceSpinBox(this, "SE_step", 117, 130, 72, KeyInfo(Setting::Step).range);
}

void ScrollTab::load(const MainSettings& values)
{
    CB_Scroll->setChecked(values.scroll);
    RepeatDelay->setValue(values.repeatDelay);
    ScrollDelay->setValue(values.scrollDelay);
    SE_step->setValue(values.step);
}

void ScrollTab::store(MainSettings& values) const
{
    values.scroll = CB_Scroll->isChecked();
    values.repeatDelay = RepeatDelay->value();
    values.scrollDelay = ScrollDelay->value();
    values.step = SE_step->value();
}
