#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace TestKit {

// One field of the terminal peer's last summary line that starts with direction,
// as it is printed (quoted values with their quotes); "<no line>" when there is
// none, "<no field>" when the line lacks it.
inline QByteArray summaryField(const QByteArray &out, const char *direction, const char *key)
{
    const QList<QByteArray> lines = out.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (!it->startsWith(QByteArray(direction) + ' '))
            continue;
        const QRegularExpression re(QStringLiteral(" %1=(\"(?:[^\"\\\\]|\\\\.)*\"|\\S*)").arg(QLatin1String(key)));
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(*it));
        return m.hasMatch() ? m.captured(1).toUtf8() : QByteArray("<no field>");
    }
    return "<no line>";
}

} // namespace TestKit
