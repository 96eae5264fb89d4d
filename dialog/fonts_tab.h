#pragma once
// The settings dialog's second tab, "字体位置": a font button and a top edge for each of the
// saver's four text lines, and the logo's place and size.

#include "settings/setting_keys.h"

#include <QWidget>

class QPushButton;
class QSpinBox;

// Tab "字体位置". The font buttons only announce a click; the dialog owns the styles they edit.
class FontsTab : public QWidget {
    Q_OBJECT
public:
    // The ranges of the top edges follow the screen the defaults are made for.
    explicit FontsTab(const DefaultContext& context, QWidget* parent = nullptr);

    // Fills the spin boxes from the top edges of the four text lines and the logo's place and
    // size. Values outside a spin box's range show (and are later saved) as the nearer bound.
    void load(const MainSettings& values);
    // Sets those fields of `values` to what the spin boxes show.
    void store(MainSettings& values) const;

    QPushButton* titleFontButton() const { return btn_font_title; }
    QPushButton* nFontButton() const { return btn_font_n; }
    QPushButton* startEndFontButton() const { return btn_font_start_end; }
    QPushButton* weekFontButton() const { return btn_font_week; }

private:
    QPushButton* btn_font_title;
    QPushButton* btn_font_n;
    QPushButton* btn_font_start_end;
    QPushButton* btn_font_week;
    QSpinBox* SE_title;
    QSpinBox* SE_n;
    QSpinBox* SE_Se;
    QSpinBox* SE_Time;
    QSpinBox* logo_Left;
    QSpinBox* logo_Top;
    QSpinBox* logo_width;
    QSpinBox* logo_height;
};
