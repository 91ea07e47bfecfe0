// The reference receiver: accepts one connection, accepts the offer, writes each
// chunk and acknowledges it, ends on the end message.
//   tandem_ref_receive --port N --save PATH [--files N] [--quiet-ms MS] [--spin]
// --files: take that many files in a row (saved as PATH, PATH.2, ...); --quiet-ms:
// an offer ends where the stream has been quiet that long, as a receiver that
// finds the end of a message of free length by quiet must wait.
#include "BenchUtil.h"
#include "RefCommon.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// The offer, which is small: what one read holds, or with quietMs what has
// arrived once the stream has been quiet that long.
long long readOffer(int fd, int quietMs)
{
    char offer[4096];
    ssize_t n = recv(fd, offer, sizeof offer - 1, 0);
    while (quietMs > 0 && n > 0 && size_t(n) < sizeof offer - 1) {
        // Quiet: no byte for quietMs, found by spinning with --spin, else asleep.
        pollfd ready{fd, POLLIN, 0};
        int got = 0;
        if (ref::g_spin) {
            const int64_t deadline = bench::nowNs() + int64_t(quietMs) * 1000000;
            do
                got = ::poll(&ready, 1, 0);
            while (got == 0 && bench::nowNs() < deadline);
        } else {
            got = ::poll(&ready, 1, quietMs);
        }
        if (got <= 0)
            break;
        const ssize_t more = recv(fd, offer + n, sizeof offer - 1 - size_t(n), 0);
        if (more <= 0)
            break;
        n += more;
    }
    if (n < 4 || memcmp(offer, "Name", 4) != 0)
        ref::fail("offer");
    offer[n] = 0;
    // The size follows the last colon: a name may hold colons of its own.
    const char *colon = strrchr(offer, ':');
    if (!colon)
        ref::fail("offer size");
    return atoll(colon + 1);
}

void receiveFile(int fd, const std::string &path, long long size)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0)
        ref::fail("create");
    ref::sendAll(fd, ref::kWantFile, sizeof ref::kWantFile - 1);

    char message[ref::kTag + ref::kChunk];
    long long left = size;
    for (;;) {
        const size_t length = left >= (long long)ref::kChunk ? ref::kChunk : size_t(left);
        ref::receiveExactly(fd, message, ref::kTag + length);
        if (memcmp(message, "File", ref::kTag) != 0)
            ref::fail("chunk tag");
        if (length > 0 && write(file, message + ref::kTag, length) != ssize_t(length))
            ref::fail("write");
        ref::sendAll(fd, ref::kKeepSending, sizeof ref::kKeepSending - 1);
        left -= (long long)length;
        if (length < ref::kChunk)
            break;
    }
    char stop[sizeof ref::kStop - 1];
    ref::receiveExactly(fd, stop, sizeof stop);
    if (memcmp(stop, ref::kStop, sizeof stop) != 0)
        ref::fail("end message");
    close(file);
}

} // namespace

int main(int argc, char *argv[])
{
    int port = 4050;
    const char *path = nullptr;
    int files = 1;
    int quietMs = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--port"))
            port = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--save"))
            path = argv[i + 1];
        else if (!strcmp(argv[i], "--files"))
            files = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--quiet-ms"))
            quietMs = atoi(argv[i + 1]);
    }
    ref::parseSpin(argc, argv);
    if (!path)
        ref::fail("no --save");

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(listener, 1) != 0)
        ref::fail("listen");
    printf("listening\n");
    fflush(stdout);
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0)
        ref::fail("accept");
    close(listener);
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    int64_t cpu0 = 0, t0 = 0;
    long long size = 0;
    for (int i = 0; i < files; ++i) {
        size = readOffer(fd, quietMs);
        if (i == 0) {
            cpu0 = bench::cpuUs();
            t0 = bench::nowNs();
        }
        receiveFile(fd, i == 0 ? std::string(path) : std::string(path) + "." + std::to_string(i + 1), size);
    }
    const int64_t t1 = bench::nowNs();
    printf("received t0=%lld t1=%lld cpu=%lld hwm=%lld size=%lld files=%d\n", (long long)t0, (long long)t1,
           (long long)(bench::cpuUs() - cpu0), (long long)bench::statusKb("VmHWM"), size, files);
    fflush(stdout);
    close(fd);
    return 0;
}
