/*
 * Turns byte counts and milliseconds into short display text. rate() scales to one second and
 * passes the result to size(), which leaves counts below 1024 to Words::bytes().
 */
#include "Units.h"

#include "core/Words.h"

#include <QLocale>

#include <iterator>

namespace Units {

QString size(qint64 bytes)
{
    if (bytes < 1024)
        return Words::bytes(bytes);
    static const char *const units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double value = double(bytes) / 1024;
    int unit = 0;
    // Rounded first, so that 1023.96 KiB reads "1.0 MiB" and not "1024.0 KiB".
    while (unit + 1 < int(std::size(units)) && qRound64(value * 10) >= qint64(1024) * 10) {
        value /= 1024;
        ++unit;
    }
    return QLocale().toString(value, 'f', 1) + u' ' + QLatin1String(units[unit]);
}

QString duration(qint64 ms)
{
    if (ms < 0)
        ms = 0;
    // From 9950 ms one decimal would round to 10.0, so 9949 reads "9.9 s" and 9950 goes on to read
    // "10 s".
    if (ms < 9950)
        return QLocale().toString(double(ms) / 1000, 'f', 1) + QStringLiteral(" s");
    const qint64 seconds = (ms + 500) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    const qint64 minutes = seconds / 60;
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString rate(qint64 bytes, qint64 ms)
{
    if (ms <= 0)
        return QString();
    // Multiplied as double, since bytes * 1000 could overflow a qint64; the fraction of a byte is
    // dropped.
    return size(qint64(double(bytes) * 1000 / double(ms))) + QStringLiteral("/s");
}

} // namespace Units
