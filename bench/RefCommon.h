#pragma once

// What the two reference programs share: exact reads and whole writes on a
// blocking socket, and the fixed texts of the protocol.

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <poll.h>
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

// --spin: wait for the next message by polling instead of sleeping in the kernel,
// the fastest a lock-step exchange with these reads and writes can go here.
inline bool g_spin = false;

inline void parseSpin(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--spin"))
            g_spin = true;
    }
}

// The receiver of a lock-step exchange always knows how long the next message is.
inline void receiveExactly(int fd, char *data, size_t length)
{
    while (length > 0) {
        if (g_spin) {
            // As the program polls: poll() looks without taking the socket's lock,
            // which an empty recv would hold against the kernel's delivery.
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 0) <= 0)
                continue;
        }
        const ssize_t n = ::recv(fd, data, length, g_spin ? MSG_DONTWAIT : MSG_WAITALL);
        if (n < 0 && (errno == EINTR || (g_spin && (errno == EAGAIN || errno == EWOULDBLOCK))))
            continue;
        if (n <= 0)
            fail("recv");
        data += n;
        length -= size_t(n);
    }
}

} // namespace ref
