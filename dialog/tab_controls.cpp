/*
 * Creates the settings tabs' controls at fixed pixel places, each named and parented to the given
 * widget. Labels, check boxes and radio buttons are tagged with a property, and FitCaptions later
 * walks the root's descendants to widen only the tagged ones. Spin boxes are BoundedSpinBox
 * instances configured from a SettingRange.
 */
#include "dialog/tab_controls.h"

#include "dialog/bounded_spin_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace {

// Marks the widgets whose width FitCaptions may grow.
constexpr const char* kGrowsToCaption = "growsToCaption";

}  // namespace

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    // Sizes the label to its text in the font it has now; FitCaptions can widen it again once the
    // final font is set.
    label->adjustSize();
    label->setProperty(kGrowsToCaption, true);
    return label;
}

QLabel* PlaceRightAlignedLabel(QWidget* parent, const char* name, const QString& text, int right,
                               int top, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The left edge is derived from the right one: right 200 and width 80 give x 120. The label is
    // left untagged, so FitCaptions never moves that right edge.
    label->setGeometry(right - width, top, width, label->sizeHint().height());
    return label;
}

QLineEdit* PlaceEdit(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(left, top, width, kEditHeight);
    return edit;
}

QCheckBox* PlaceCheckBox(QWidget* parent, const char* name, const QString& text, int left, int top,
                         int width, int height)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(left, top, width, height);
    box->setProperty(kGrowsToCaption, true);
    return box;
}

QSpinBox* PlaceSpinBox(QWidget* parent, const char* name, int left, int top, int width,
                       const SettingRange& range)
{
    // Returned through its QSpinBox base.
    auto* spin = new BoundedSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(range.minimum, range.maximum);
    spin->setSingleStep(range.step);
    spin->setGeometry(left, top, width, kEditHeight);
    return spin;
}

QRadioButton* PlaceRadioButton(QWidget* parent, const char* name, const QString& text, int left,
                               int top, int width)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, width, kCheckHeight);
    button->setProperty(kGrowsToCaption, true);
    return button;
}

void FitCaptions(QWidget* root)
{
    // findChildren searches recursively, so controls inside nested containers are reached as well.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->property(kGrowsToCaption).toBool())
            continue;
        const QSize hint = widget->sizeHint();
        // Widths only grow: a width of 60 with a hint of 75 becomes 75, while 90 stays 90. Only
        // labels take the hinted height; the other controls keep their placed height.
        widget->resize(std::max(widget->width(), hint.width()),
                       qobject_cast<QLabel*>(widget) ? hint.height() : widget->height());
    }
}
