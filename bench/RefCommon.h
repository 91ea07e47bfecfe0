#pragma once

// What the two reference programs share: exact reads and whole writes on a
// blocking socket, and the fixed texts of the protocol.

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <sys/socket.h>
#include <sys/types.h>

namespace ref {

constexpr size_t kTag = 4;
constexpr size_t kChunk = 2040;
constexpr char kWantFile[] = "OKOK i want the file";
constexpr char kKeepSending[] = "OKOK keep sending!";
constexpr char kStop[] = "Stop the maddness!";

[[noreturn]] inline void fail(const char *what)
{
    fprintf(stderr, "%s: errno %d\n", what, errno);
    printf("error %s\n", what);
    fflush(stdout);
    exit(1);
}

// One message per call, as the program hands one message to the socket per send.
inline void sendAll(int fd, const char *data, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("send");
        data += n;
        length -= size_t(n);
    }
}

// The receiver of a lock-step exchange always knows how long the next message is.
inline void receiveExactly(int fd, char *data, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::recv(fd, data, length, MSG_WAITALL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("recv");
        data += n;
        length -= size_t(n);
    }
}

} // namespace ref
