/*
 * Builds the font-position tab by placing every control at fixed pixel coordinates: four text-line
 * rows and a two-by-two block of logo spin boxes. It then copies eight position and size values
 * between those spin boxes and MainSettings. Each row's caption, "上" label and top-edge spin box
 * line up with the font button placed beside them. The buttons are only created here and handed
 * out through getters. load and store touch the same eight fields, so a store right after a load
 * gives back the loaded values, clamped to the ranges.
 */
#include "dialog/fonts_tab.h"

#include "dialog/tab_controls.h"

#include <QPushButton>
#include <QSpinBox>

namespace {

// All four buttons sit in the column at x 75, between a row's caption and its "上". Callers pass a
// top 6 pixels above the caption's top (caption 13 gives button 7).
QPushButton* PlaceFontButton(QWidget* parent, const char* name, int top)
{
    auto* button = new QPushButton(QStringLiteral("字体"), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(75, top, 62, 24);
    return button;
}

// One row of a saver text line: caption, font button, "上" and the spin box of its top edge.
QSpinBox* PlaceLineRow(QWidget* parent, const char* labelName, const QString& caption,
                       int captionLeft, int captionTop, const char* spinName, Setting setting,
                       const DefaultContext& context)
{
    PlaceLabel(parent, labelName, caption, captionLeft, captionTop);
    PlaceLabel(parent, "", QStringLiteral("上"), 150, captionTop);
    // The spin box rises 4 pixels above its caption (caption top 45 puts it at 41). Its range
    // comes from DialogRange for this setting and the context, unlike the logo boxes' fixed key
    // ranges.
    return PlaceSpinBox(parent, spinName, 165, captionTop - 4, 62, DialogRange(setting, context));
}

}  // namespace

FontsTab::FontsTab(const DefaultContext& context, QWidget* parent) : QWidget(parent)
{
    // Rows are 32 pixels apart, with captions at 13, 45, 77 and 109. "第n天" starts at x 38 where
    // the other captions start at 20.
    SE_title = PlaceLineRow(this, "Label4", QStringLiteral("顶端标题"), 20, 13, "SE_title",
                            Setting::TitleTop, context);
    btn_font_title = PlaceFontButton(this, "btn_font_title", 7);
    SE_n = PlaceLineRow(this, "Label5", QStringLiteral("第n天"), 38, 45, "SE_n", Setting::NTop,
                        context);
    btn_font_n = PlaceFontButton(this, "btn_font_n", 39);
    SE_Se = PlaceLineRow(this, "Label6", QStringLiteral("起止日期"), 20, 77, "SE_Se",
                         Setting::StartEndTop, context);
    btn_font_start_end = PlaceFontButton(this, "btn_font_start_end", 71);
    SE_Time = PlaceLineRow(this, "Label7", QStringLiteral("时间星期"), 20, 109, "SE_Time",
                           Setting::LtwTop, context);
    btn_font_week = PlaceFontButton(this, "btn_font_week", 103);

    // "Logo" stands 6 pixels left of its classic place: our Latin letters run wider than the
    // bitmap face's, and there it would touch "左" and "宽".
    PlaceLabel(this, "lbl1", QStringLiteral("Logo"), 22, 155);
    PlaceLabel(this, "lbl2", QStringLiteral("左"), 56, 140);
    // The logo block has two rows, at 136 and 164, in the same columns x 75 and x 165 that the
    // line rows use for their spin boxes.
    logo_Left = PlaceSpinBox(this, "logo_Left", 75, 136, 62, KeyInfo(Setting::LogoLeft).range);
    PlaceLabel(this, "lbl3", QStringLiteral("上"), 150, 140);
    logo_Top = PlaceSpinBox(this, "logo_Top", 165, 136, 62, KeyInfo(Setting::LogoTop).range);
    PlaceLabel(this, "lbl5", QStringLiteral("宽"), 56, 168);
    logo_width = PlaceSpinBox(this, "logo_width", 75, 164, 62, KeyInfo(Setting::LogoWidth).range);
    PlaceLabel(this, "lbl9", QStringLiteral("高"), 150, 168);
    logo_height =
        PlaceSpinBox(this, "logo_height", 165, 164, 62, KeyInfo(Setting::LogoHeight).range);
}

void FontsTab::load(const MainSettings& values)
{
    SE_title->setValue(values.titleTop);
    SE_n->setValue(values.nTop);
    SE_Se->setValue(values.startEndTop);
    SE_Time->setValue(values.ltwTop);
    logo_Left->setValue(values.logoLeft);
    logo_Top->setValue(values.logoTop);
    logo_width->setValue(values.logoWidth);
    logo_height->setValue(values.logoHeight);
}

void FontsTab::store(MainSettings& values) const
{
    values.titleTop = SE_title->value();
    values.nTop = SE_n->value();
    values.startEndTop = SE_Se->value();
    values.ltwTop = SE_Time->value();
    values.logoLeft = logo_Left->value();
    values.logoTop = logo_Top->value();
    values.logoWidth = logo_width->value();
    values.logoHeight = logo_height->value();
}
