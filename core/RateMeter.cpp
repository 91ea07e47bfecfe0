/*
 * Formats rates on a copy of the locale: caption() takes its bytes as one second's worth,
 * lastCaption() divides by the time.
 */
#include "RateMeter.h"

#include "core/Words.h"

QString RateMeter::caption(qint64 bytes, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return Words::rateCaption(plain.toString(double(bytes) / 1000.0, 'f', 1));
}

QString RateMeter::lastCaption(qint64 bytes, qint64 elapsedMs, const QLocale &locale)
{
    if (bytes <= 0 || elapsedMs <= 0)
        return QString::fromLatin1(kInitialCaption);
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // Bytes per millisecond equal kilobytes per second: 24600 in 2000 ms give 12.3.
    return Words::lastRateCaption(plain.toString(double(bytes) / double(elapsedMs), 'f', 1));
}
