#pragma once
// Date-time numbers: days since 30 December 1899, the fraction being the local time of day.

#include <QDateTime>

namespace brisavent {

// The current local date and time as a date-time number.
double NowDateTime();
double ToDateTimeNumber(const QDateTime& Value);
// An invalid QDateTime for a non-finite value or one outside the years 100..9999.
QDateTime FromDateTimeNumber(double Value);

} // namespace brisavent
