#include "dialog/year_month_calendar.h"

#include <QBoxLayout>
#include <QEvent>
#include <QSpinBox>
#include <QToolButton>

namespace {

// The parts of the heading, as Qt names them.
QToolButton* HeadingButton(const QCalendarWidget& calendar, const char* name)
{
    return calendar.findChild<QToolButton*>(QString::fromLatin1(name));
}

}  // namespace

YearMonthCalendar::YearMonthCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    connect(this, &QCalendarWidget::currentPageChanged, this, &YearMonthCalendar::relabelHeading);
    // Leaving the year's spin box unchanged gives the year button Qt's text back.
    if (auto* yearEdit = findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit")))
        connect(yearEdit, &QSpinBox::editingFinished, this, &YearMonthCalendar::relabelHeading);
    relabelHeading();
}

bool YearMonthCalendar::event(QEvent* event)
{
    const bool handled = QCalendarWidget::event(event);
    // Qt writes its heading again for a new locale.
    if (event->type() == QEvent::LocaleChange)
        relabelHeading();
    return handled;
}

void YearMonthCalendar::relabelHeading()
{
    QToolButton* month = HeadingButton(*this, "qt_calendar_monthbutton");
    QToolButton* year = HeadingButton(*this, "qt_calendar_yearbutton");
    auto* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    auto* row = bar ? qobject_cast<QBoxLayout*>(bar->layout()) : nullptr;
    if (!month || !year || !row)
        return;
    const bool chinese = locale().language() == QLocale::Chinese;
    const int monthIndex = row->indexOf(month);
    const int yearIndex = row->indexOf(year);
    if (chinese == (monthIndex < yearIndex)) {
        // The two buttons change places; the spacing around them stays.
        row->removeWidget(month);
        row->removeWidget(year);
        const int first = std::min(monthIndex, yearIndex);
        row->insertWidget(first, chinese ? year : month);
        row->insertWidget(first + 2, chinese ? month : year);
    }
    // Elsewhere Qt's own texts stand; it writes them anew for each month shown.
    if (chinese) {
        year->setText(QStringLiteral("%1年").arg(yearShown()));
        month->setText(QStringLiteral("%1月").arg(monthShown()));
    }
}
