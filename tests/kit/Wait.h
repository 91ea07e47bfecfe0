#pragma once

#include <functional>

namespace TestKit {

// Waits as a program's own event loop does, blocked until an event comes, and
// says whether done() held before the deadline. QTest's waits sleep between
// rounds, which would hold a transfer inside this process to one chunk a round.
bool spin(const std::function<bool()> &done, int timeoutMs = 20000);

} // namespace TestKit
