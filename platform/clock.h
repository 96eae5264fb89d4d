#pragma once
// Where the program learns the local date and time. The saver and the dialog never ask the system
// directly, so tests can cross midnight, set the clock back or let minutes pass without waiting.

#include "calendar/date_time.h"

class QDateTime;

// A clock: now as a date-time value, today as its midnight.
class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time.
    virtual DateTime now() const = 0;
    // Today's local date, at midnight.
    DateTime today() const { return DateOf(now()); }
};

// The machine's local clock.
class SystemClock final : public Clock {
public:
    DateTime now() const override;
};

// The date-time value of a local QDateTime.
DateTime DateTimeFromQt(const QDateTime& local);
