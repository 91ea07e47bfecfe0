#pragma once

// What the terminal peer's exit status tells a script. The values are part of the
// command's interface: --help and the manual page list them.
namespace ExitStatus {

inline constexpr int kCompleted = 0;    // every transfer it sent or took completed
inline constexpr int kFailed = 1;       // a file could not be read or written
inline constexpr int kUsage = 2;        // the command line is wrong
inline constexpr int kDeclined = 3;     // an offer was declined
inline constexpr int kStopped = 4;      // a transfer was stopped, here or by the peer
inline constexpr int kLost = 5;         // the connection ended before a transfer did
inline constexpr int kNoConnection = 6; // could not listen, or the server never answered

} // namespace ExitStatus
