/*
 * Builds the system tab (title edit, start date entry, first-day switch, three display switches
 * and the day-prefix edit) and moves their values to and from MainSettings. The captions beside
 * the date and the day prefix follow the chosen date. A date later than today turns them into
 * "截止日期" and "剩"; any other date gives "起始日期" and "第".
 */
#include "dialog/system_tab.h"

#include "dialog/tab_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

SystemTab::SystemTab(std::function<DateTime()> today, QWidget* parent)
    : QWidget(parent), today_(std::move(today))
{
    PlaceLabel(this, "lbl4", QStringLiteral("标题"), 26, 23);
    edt_bdz = PlaceEdit(this, "edt_bdz", 56, 19, 165);

    // Both changing captions keep their right edge just before the fields they name.
    lbl_start = PlaceRightAlignedLabel(this, "lbl_start", QStringLiteral("日期"), 52, 59, 52);
    DateTimePicker = new DateEntry(this);
    DateTimePicker->setObjectName(QStringLiteral("DateTimePicker"));
    // Shares x 56 and width 165 with the title edit above, so both fields form one column.
    DateTimePicker->setGeometry(56, 55, 165, kEditHeight);

    chk_addone =
        PlaceCheckBox(this, "chk_addone", QStringLiteral("起始日期作为第一天"), 56, 90, 127);

    PlaceLabel(this, "Label10", QStringLiteral("显示"), 26, 122);
    cb_lunar = PlaceCheckBox(this, "cb_lunar", QStringLiteral("农历"), 56, 121, 43);
    chk_time = PlaceCheckBox(this, "chk_time", QStringLiteral("时间"), 112, 120, 43);
    chk_week = PlaceCheckBox(this, "chk_week", QStringLiteral("星期"), 167, 120, 43);

    lbl_first = PlaceRightAlignedLabel(this, "lbl_first", QStringLiteral("第"), 52, 154, 40);
    edt_di_hai = PlaceEdit(this, "edt_di_hai", 56, 151, 57);

    // Each date change rewrites the two captions. load blocks this signal and calls the handler
    // itself once the date is set.
    connect(DateTimePicker, &QDateEdit::dateChanged, this, &SystemTab::DateTimePickerChange);
}

void SystemTab::load(const MainSettings& values)
{
    edt_bdz->setText(QString::fromStdString(values.title));
    edt_di_hai->setText(QString::fromStdString(values.dayPrefix));
    {
        // The captions are set below whether or not the date differs from the one shown.
        const QSignalBlocker blocker(DateTimePicker);
        DateTimePicker->setDate(ToQDate(values.startDate));
    }
    DateTimePickerChange();
    chk_addone->setChecked(values.addOne);
    cb_lunar->setChecked(values.lunar);
    chk_time->setChecked(values.time);
    chk_week->setChecked(values.week);
}

void SystemTab::store(MainSettings& values) const
{
    // toStdString gives UTF-8, the same form load reads back with fromStdString.
    values.title = edt_bdz->text().toStdString();
    values.dayPrefix = edt_di_hai->text().toStdString();
    values.startDate = FromQDate(DateTimePicker->date());
    values.addOne = chk_addone->isChecked();
    values.lunar = cb_lunar->isChecked();
    values.time = chk_time->isChecked();
    values.week = chk_week->isChecked();
}

void SystemTab::DateTimePickerChange()
{
    // Only a strictly later date counts as a deadline: tomorrow gives "剩", today itself gives "第".
    // today_ is asked again on each call, so the comparison uses the current day, not the day the
    // tab was built.
    const bool deadline = FromQDate(DateTimePicker->date()) > DateOf(today_());
    lbl_first->setText(deadline ? QStringLiteral("剩") : QStringLiteral("第"));
    lbl_start->setText(deadline ? QStringLiteral("截止日期") : QStringLiteral(" 起始日期"));
}

void SystemTab::focusTitle()
{
    edt_bdz->setFocus();
}
