/*
 * Reads the machine's local time through Qt and packs its fields, milliseconds included, into the
 * program's date-time value.
 */
#include "platform/clock.h"

#include <QDateTime>

DateTime SystemClock::now() const
{
    return DateTimeFromQt(QDateTime::currentDateTime());
}

DateTime DateTimeFromQt(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}
