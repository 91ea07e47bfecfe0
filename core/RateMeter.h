#pragma once

#include <QLocale>
#include <QString>

namespace RateMeter {

// "Transfering at: 12.3 / KBps": kilobytes of 1000 bytes, one decimal, every digit
// of the whole part and no grouping, with the user's decimal separator.
QString caption(qint64 bytes, const QLocale &locale = QLocale());

inline constexpr int kIntervalMs = 1000;
inline constexpr const char *kInitialCaption = "KBps:";

} // namespace RateMeter
