#pragma once
// The user's regional date and time formats, normalised so that what one run writes another run
// of the same machine reads back: numeric day, month and four-digit year in the locale's order
// and with its date separator; a long time of hours, minutes and seconds without a zone name.

#include "calendar/date_time.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <string>

// The date part of a value in the locale's normalised short date format ("2004-10-2",
// "2/10/2004", "10/2/2004", ...).
std::string FormatShortDate(DateTime date, const QLocale& locale = QLocale::system());
// Parses text in that format back into midnight of the date; nullopt when it does not parse or
// names no real date.
std::optional<DateTime> ParseShortDate(const std::string& text,
                                       const QLocale& locale = QLocale::system());
// The form in which a date is stored: year, month and day without leading zeros, joined by '/'
// ("2004/10/2"), as on the Chinese systems the program was made for. It is the same under every
// locale, so a saver started under another locale than the dialog's still reads it.
std::string FormatStoredDate(DateTime date);
// Reads a stored or typed date. A year-first date ("2024/1/1", "2024-01-01", "2024.1.1") means
// the same under every locale; text in the locale's short date format is what earlier versions
// wrote under that locale; and a year-last date in another locale's format reads only when its
// day and month cannot be mistaken for each other ("13/3/2024"). nullopt when none of these fits
// or no real date is named.
std::optional<DateTime> ParseStoredDate(const std::string& text,
                                        const QLocale& locale = QLocale::system());
// The locale's long time of the given clock time, with hours, minutes and seconds, no time zone.
QString LongTimeText(int hour, int minute, int second, const QLocale& locale = QLocale::system());
// The full weekday name of the date in the locale's language ("星期三", "Wednesday").
QString WeekdayName(DateTime date, const QLocale& locale = QLocale::system());
