#pragma once

#include <QSpinBox>

// A spin box of whole numbers that takes any number typed into it and brings one outside its
// range to the nearer bound when the typing ends (Enter, or the box loses focus). A plain
// QSpinBox refuses the keystroke that takes the number past its maximum, so 1500 typed into a
// box that ends at 1000 silently became 150.
class BoundedSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
};
