// The reference receiver: accepts one connection, accepts the offer, writes each
// chunk and acknowledges it, ends on the end message.
//   tandem_ref_receive --port N --save PATH [--spin]
#include "BenchUtil.h"
#include "RefCommon.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <cstring>

int main(int argc, char *argv[])
{
    int port = 4050;
    const char *path = nullptr;
    // Goes by pairs of name and value, so --spin, which has no value, belongs at the end.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--port"))
            port = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--save"))
            path = argv[i + 1];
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
    // Printed once the port accepts connections, and flushed, so that whoever waits for this line
    // can start the sender without a race.
    printf("listening\n");
    fflush(stdout);
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0)
        ref::fail("accept");
    // One connection is all this program serves.
    close(listener);
    // Without this, Nagle's algorithm could hold back a small answer while earlier data is
    // unacknowledged, and the sender waits for each answer.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    // The offer is the only message in flight, and small: one read holds it.
    char offer[4096];
    // One byte is kept free for the zero written below. A closed connection or an error gives n
    // below 4 and fails too.
    const ssize_t n = recv(fd, offer, sizeof offer - 1, 0);
    if (n < 4 || memcmp(offer, "Name", 4) != 0)
        ref::fail("offer");
    offer[n] = 0;
    // The size follows the last colon: a name may hold colons of its own.
    const char *colon = strrchr(offer, ':');
    if (!colon)
        ref::fail("offer size");
    const long long size = atoll(colon + 1);

    // The clocks start before the answer goes out, so the wait for the first chunk is included.
    const int64_t cpu0 = bench::cpuUs();
    const int64_t t0 = bench::nowNs();
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0)
        ref::fail("create");
    ref::sendAll(fd, ref::kWantFile, sizeof ref::kWantFile - 1);

    char message[ref::kTag + ref::kChunk];
    long long left = size;
    for (;;) {
        // A chunk that is less than full ends the loop. A size that is an exact multiple therefore
        // ends with an empty chunk, just the tag, which is acknowledged like the others.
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
    // The array's closing zero is not sent, hence the one byte less.
    char stop[sizeof ref::kStop - 1];
    ref::receiveExactly(fd, stop, sizeof stop);
    if (memcmp(stop, ref::kStop, sizeof stop) != 0)
        ref::fail("end message");
    close(file);
    const int64_t t1 = bench::nowNs();
    printf("received t0=%lld t1=%lld cpu=%lld hwm=%lld size=%lld\n", (long long)t0, (long long)t1,
           (long long)(bench::cpuUs() - cpu0), (long long)bench::statusKb("VmHWM"), size);
    fflush(stdout);
    close(fd);
    return 0;
}
