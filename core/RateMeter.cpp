#include "RateMeter.h"

QString RateMeter::caption(qint64 bytes, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("Transfering at: ") + plain.toString(double(bytes) / 1000.0, 'f', 1)
            + QStringLiteral(" / KBps");
}
