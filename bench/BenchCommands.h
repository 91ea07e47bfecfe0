#pragma once

// The driver's commands to a benchmark process: a line each on standard input.

#include <QByteArray>

#include <functional>

#include <unistd.h>

namespace bench {

// Reads what standard input holds now and hands on each whole line, trimmed, in
// order; pending keeps the rest. False once the driver has gone (end of input, or
// an error), with the exit status to end with.
inline bool readCommands(QByteArray &pending, const std::function<void(const QByteArray &line)> &command, int *status)
{
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        *status = n == 0 ? 0 : 1;
        return false;
    }
    pending.append(buffer, n);
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QByteArray line = pending.left(end).trimmed();
        pending.remove(0, end + 1);
        command(line);
    }
    return true;
}

} // namespace bench
