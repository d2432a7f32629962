#include "DateTimeNumber.h"

#include <cmath>

namespace brisavent {

namespace {
const QDate& Epoch()
{
    static const QDate epoch(1899, 12, 30);
    return epoch;
}
constexpr double MsPerDay = 86400000.0;
} // namespace

double NowDateTime() { return ToDateTimeNumber(QDateTime::currentDateTime()); }

double ToDateTimeNumber(const QDateTime& Value)
{
    if (!Value.isValid())
        return 0;
    const QDateTime local = Value.toLocalTime();
    const double days = double(Epoch().daysTo(local.date()));
    const double fraction = double(local.time().msecsSinceStartOfDay()) / MsPerDay;
    // Before the epoch the whole part counts backwards while the fraction still counts forwards.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime FromDateTimeNumber(double Value)
{
    // Years 100..9999 lie within these day numbers.
    if (!std::isfinite(Value) || Value < -657434.0 || Value >= 2958466.0)
        return {};
    const double whole = std::trunc(Value);
    const double fraction = std::fabs(Value - whole);
    qint64 ms = qint64(std::nearbyint(fraction * MsPerDay));
    qint64 days = qint64(whole);
    if (ms >= qint64(MsPerDay)) {
        ms -= qint64(MsPerDay);
        days += Value >= 0 ? 1 : -1;
    }
    return QDateTime(Epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace brisavent
