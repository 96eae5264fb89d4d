#pragma once
// The settings dialog's fourth tab, "滚动字幕": whether the text block scrolls, and how.

#include "settings/main_settings.h"

#include <QWidget>

class QCheckBox;
class QSpinBox;

// Tab "滚动字幕".
class ScrollTab : public QWidget {
    Q_OBJECT
public:
    explicit ScrollTab(QWidget* parent = nullptr);

    // Fills the controls from the Scroll section's fields. Values outside a spin box's range show
    // (and are later saved) as the nearer bound.
    void load(const MainSettings& values);
    // Sets those fields of `values` to what the controls show.
    void store(MainSettings& values) const;

private:
    QCheckBox* CB_Scroll;
    QSpinBox* RepeatDelay;
    QSpinBox* ScrollDelay;
    QSpinBox* SE_step;
};
