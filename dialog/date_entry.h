#pragma once
// The start date field of the settings dialog: a date edit with a drop-down calendar that also
// takes a date typed as a whole, the way it is written ("2030/1/1", "2030-1-1", "2030年1月1日").

#include "calendar/date_time.h"

#include <QDate>
#include <QDateEdit>

#include <optional>

// A date edit whose text is edited like a line edit's: typing over a selection replaces it,
// separators are typed, and the typed date counts when the typing ends, or gives way to the date
// shown before when it names none. The date is shown year first, as it is stored. Up and Down step the year, month or day the cursor stands in; Tab leaves
// the field; the drop-down button opens the calendar.
class DateEntry : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEntry(QWidget* parent = nullptr);

    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    QString textFromDateTime(const QDateTime& dateTime) const override;
    StepEnabled stepEnabled() const override;

private:
    std::optional<QDate> typedDate(const QString& text) const;
};

// The calendar date of a date-time value as a QDate, and back (midnight).
QDate ToQDate(DateTime value);
DateTime FromQDate(const QDate& date);
