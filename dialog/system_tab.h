#pragma once
// The settings dialog's first tab, "系统设置": title text, start date, day-counter prefix and
// what the calendar line shows.

#include "calendar/date_time.h"
#include "dialog/date_entry.h"
#include "settings/main_settings.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

// Tab "系统设置". Its captions follow the picked date: a past date is where counting starts, a
// future one is a deadline.
class SystemTab : public QWidget {
    Q_OBJECT
public:
    // `today` gives the local date (midnight) whenever the captions are chosen.
    explicit SystemTab(std::function<DateTime()> today, QWidget* parent = nullptr);

    // Fills the controls from the title, the day prefix, the start date, addOne and the calendar
    // line's parts; the date captions match the loaded date at once.
    void load(const MainSettings& values);
    // Sets those fields of `values` to what the controls show.
    void store(MainSettings& values) const;

    // Relabels the date and prefix captions for the picked date.
    void DateTimePickerChange();

    // Gives the keyboard to the title field, the first field of the tab.
    void focusTitle();

private:
    std::function<DateTime()> today_;
    QLineEdit* edt_bdz;
    QLabel* lbl_start;
    DateEntry* DateTimePicker;
    QCheckBox* chk_addone;
    QCheckBox* cb_lunar;
    QCheckBox* chk_time;
    QCheckBox* chk_week;
    QLabel* lbl_first;
    QLineEdit* edt_di_hai;
};
