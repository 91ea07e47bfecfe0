#pragma once

#include <QLocale>
#include <QString>

namespace RateMeter {

// "Transfering at: 12.3 / KBps": kilobytes of 1000 bytes, one decimal, every digit
// of the whole part and no grouping, with the user's decimal separator.
QString caption(qint64 bytes, const QLocale &locale = QLocale());

// Between transfers: "Last transfer: 12.3 KBps on average", the same kilobytes;
// the initial caption when no time or no byte passed.
QString lastCaption(qint64 bytes, qint64 elapsedMs, const QLocale &locale = QLocale());

inline constexpr int kIntervalMs = 1000;
inline constexpr const char *kInitialCaption = "KBps:";

} // namespace RateMeter
