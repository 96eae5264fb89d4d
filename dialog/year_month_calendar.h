#pragma once
// The drop-down calendar of the start date field.

#include <QCalendarWidget>

// A month calendar whose heading reads as its locale writes a month of a year: under a Chinese
// locale year first, "2004年10月", where Qt's own heading puts the month's name first, "十月 2004".
class YearMonthCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit YearMonthCalendar(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void relabelHeading();
};
