#pragma once

#include <QString>

// Sizes, times and rates as a person reads them.
namespace Units {

// "0 bytes", "1 byte", "1023 bytes", "1.0 KiB", "4.2 MiB", "1.5 GiB", ...
QString size(qint64 bytes);
// "0.4 s", "12 s", "3 min 05 s", "2 h 10 min".
QString duration(qint64 ms);
// The average rate, "4.1 MiB/s"; empty when no time has passed.
QString rate(qint64 bytes, qint64 ms);

} // namespace Units
