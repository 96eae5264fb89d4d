#include "dialog/date_entry.h"

#include "dialog/year_month_calendar.h"
#include "platform/regional_format.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A run of digits in the field's text: where it starts and ends.
struct NumberRun {
    qsizetype begin = 0;
    qsizetype end = 0;
};

std::vector<NumberRun> NumberRuns(const QString& text)
{
    std::vector<NumberRun> runs;
    for (qsizetype i = 0; i < text.size();) {
        if (!text[i].isDigit()) {
            ++i;
            continue;
        }
        NumberRun run{i, i};
        while (run.end < text.size() && text[run.end].isDigit())
            ++run.end;
        runs.push_back(run);
        i = run.end;
    }
    return runs;
}

// A Chinese input method types full-width digits and marks ("２０３０／１／１") or the date in
// words ("2030年1月1日"); both become the date's plain form as they are typed.
void ToPlainDate(QString& text)
{
    for (QChar& c : text) {
        if (c.unicode() >= 0xFF0D && c.unicode() <= 0xFF19)  // full-width "-./0123456789"
            c = QChar(c.unicode() - 0xFF00 + 0x20);
        else if (c == u'年' || c == u'月')
            c = u'/';
    }
    if (text.endsWith(u'日'))
        text.chop(1);
}

// Text on its way to a date: ASCII digits in at most three numbers of at most four digits, and
// between them at most two of the characters dates are written with ("2030/", "2. 10. ").
bool CouldBecomeADate(const QString& text)
{
    int numbers = 0;
    int digits = 0;
    int between = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            if (digits == 0)
                ++numbers;
            if (++digits > 4 || numbers > 3)
                return false;
            between = 0;
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u' ') {
            // A separator needs a number before it.
            if (numbers == 0 || ++between > 2)
                return false;
            digits = 0;
        } else {
            return false;
        }
    }
    return true;
}

// The fields of a year-first text in order, and of any other the day alone (its order is the
// locale's, and stepping then keeps to the smallest unit).
enum class DateField { Year, Month, Day };

DateField FieldAt(const QString& text, qsizetype position)
{
    const std::vector<NumberRun> runs = NumberRuns(text);
    const bool yearFirst = !runs.empty() && runs[0].end - runs[0].begin == 4;
    if (!yearFirst)
        return DateField::Day;
    for (std::size_t i = 0; i < runs.size() && i < 3; ++i)
        if (position <= runs[i].end)
            return static_cast<DateField>(i);
    return DateField::Day;
}

}  // namespace

QDate ToQDate(DateTime value)
{
    const CalendarDate date = DecodeDate(value);
    return QDate(date.year, date.month, date.day);
}

DateTime FromQDate(const QDate& date)
{
    return EncodeDate(date.year(), date.month(), date.day());
}

DateEntry::DateEntry(QWidget* parent) : QDateEdit(parent)
{
    // The stored form; the edit's own parser then finds the same fields in the shown text.
    setDisplayFormat(QStringLiteral("yyyy/M/d"));
    setCalendarPopup(true);
    setCalendarWidget(new YearMonthCalendar(this));
    // The date edit moves the cursor to a whole field and reverts half-typed text whenever the
    // cursor moves; a typed date is read as a whole instead, when it is complete.
    disconnect(lineEdit(), &QLineEdit::cursorPositionChanged, this, nullptr);
    // The date is taken when the typing ends (Enter, or the field is left), not from each
    // keystroke: on the way to "2030/2/30", "2030/2/3" would otherwise have counted.
    setKeyboardTracking(false);
}

std::optional<QDate> DateEntry::typedDate(const QString& text) const
{
    const std::optional<DateTime> date = ParseStoredDate(text.trimmed().toStdString(), locale());
    if (!date)
        return std::nullopt;
    const QDate day = ToQDate(*date);
    if (day < minimumDate() || day > maximumDate())
        return std::nullopt;
    return day;
}

QValidator::State DateEntry::validate(QString& text, int& pos) const
{
    ToPlainDate(text);
    pos = std::min(pos, static_cast<int>(text.size()));
    if (typedDate(text))
        return QValidator::Acceptable;
    return CouldBecomeADate(text.trimmed()) ? QValidator::Intermediate : QValidator::Invalid;
}

void DateEntry::fixup(QString&) const
{
    // Text that names no date is not guessed at: the field goes back to its date.
}

QDateTime DateEntry::dateTimeFromText(const QString& text) const
{
    return QDateTime(typedDate(text).value_or(date()), QTime(0, 0));
}

QString DateEntry::textFromDateTime(const QDateTime& dateTime) const
{
    return QString::fromStdString(FormatStoredDate(FromQDate(dateTime.date())));
}

QAbstractSpinBox::StepEnabled DateEntry::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (date() > minimumDate())
        enabled |= StepDownEnabled;
    if (date() < maximumDate())
        enabled |= StepUpEnabled;
    return enabled;
}

void DateEntry::stepBy(int steps)
{
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    const qsizetype position =
        edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const DateField field = FieldAt(text, position);
    const QDate from = typedDate(text).value_or(date());
    const QDate to = field == DateField::Year    ? from.addYears(steps)
                     : field == DateField::Month ? from.addMonths(steps)
                                                 : from.addDays(steps);
    setDate(std::clamp(to, minimumDate(), maximumDate()));
    // The stepped field stays selected, so the next step or digit goes to it.
    const std::vector<NumberRun> runs = NumberRuns(edit->text());
    const auto index = static_cast<std::size_t>(field);
    if (index < runs.size())
        edit->setSelection(static_cast<int>(runs[index].begin),
                           static_cast<int>(runs[index].end - runs[index].begin));
}

void DateEntry::keyPressEvent(QKeyEvent* event)
{
    // The date edit's own handling would treat each digit as part of one field and each separator
    // as a jump to the next field; the spin box's hands keys to the text as a line edit does.
    QAbstractSpinBox::keyPressEvent(event);
}

void DateEntry::focusInEvent(QFocusEvent* event)
{
    // Entered by Tab, the whole date is selected, so typing replaces it.
    QAbstractSpinBox::focusInEvent(event);
}

bool DateEntry::focusNextPrevChild(bool next)
{
    // Tab goes on to the next control, not to the next field of the date.
    return QAbstractSpinBox::focusNextPrevChild(next);
}
