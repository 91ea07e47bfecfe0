#pragma once

#include <QLocale>
#include <QString>

#include <optional>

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

// The bytes counted since the rate meter's last tick: nothing before its first one.
class RateCounter
{
public:
    void add(qint64 bytes)
    {
        if (m_bytes)
            *m_bytes += bytes;
    }
    // The caption to show, or nothing before the first tick; the count restarts.
    std::optional<QString> tick()
    {
        std::optional<QString> shown;
        if (m_bytes)
            shown = RateMeter::caption(*m_bytes);
        m_bytes = 0;
        return shown;
    }
    const std::optional<qint64> &bytes() const { return m_bytes; }

private:
    std::optional<qint64> m_bytes;
};
