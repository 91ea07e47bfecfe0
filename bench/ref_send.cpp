// The reference sender: the same messages in the same lock-step as the program,
// on a plain blocking socket with no event loop.
//   tandem_ref_send --host ADDRESS --port N --file PATH [--spin]
#include "BenchUtil.h"
#include "RefCommon.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

// Messages go strictly in turn: the offer, its answer, then a chunk and its acknowledgement until
// a chunk shorter than kChunk ends the file.
int main(int argc, char *argv[])
{
    const char *host = "127.0.0.1";
    int port = 4050;
    const char *path = nullptr;
    // Options are read as pairs, so --spin, which has no value, belongs at the end, where the loop
    // condition leaves it out.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--host"))
            host = argv[i + 1];
        else if (!strcmp(argv[i], "--port"))
            port = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--file"))
            path = argv[i + 1];
    }
    ref::parseSpin(argc, argv);
    if (!path)
        ref::fail("no --file");

    const int file = open(path, O_RDONLY);
    if (file < 0)
        ref::fail("open");
    struct stat info;
    // The size is taken from the open descriptor, so it belongs to the file that is read even if
    // the path is replaced meanwhile.
    fstat(file, &info);
    const long long size = info.st_size;

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Without Nagle's algorithm a short message leaves at once instead of waiting for earlier data
    // to be acknowledged, which would distort a lock-step measurement.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, host, &address.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        ref::fail("connect");

    bench::Histogram cycle;
    // Both clocks start after connect(), so the figures leave out connection setup.
    const int64_t cpu0 = bench::cpuUs();
    const int64_t t0 = bench::nowNs();

    const char *slash = strrchr(path, '/');
    // Only the last path component is offered: /tmp/a.iso of 5000 bytes gives "Namea.iso:5000".
    const std::string offer = std::string("Name") + (slash ? slash + 1 : path) + ":" + std::to_string(size);
    ref::sendAll(fd, offer.data(), offer.size());
    char answer[sizeof ref::kWantFile - 1];
    ref::receiveExactly(fd, answer, sizeof answer);

    // The tag is written once and stays in front; each chunk is read in behind it, so tag and data
    // go out as one message.
    char message[ref::kTag + ref::kChunk];
    memcpy(message, "File", ref::kTag);
    long long left = size;
    int64_t last = bench::nowNs();
    for (;;) {
        // A size that is an exact multiple of kChunk, zero included, ends with a message of the
        // tag alone, because only a short chunk marks the end.
        const size_t length = left >= (long long)ref::kChunk ? ref::kChunk : size_t(left);
        size_t got = 0;
        while (got < length) {
            const ssize_t n = read(file, message + ref::kTag + got, length - got);
            // End of file counts as a failure too: the offer has already promised the full size.
            if (n <= 0)
                ref::fail("read");
            got += size_t(n);
        }
        ref::sendAll(fd, message, ref::kTag + length);
        left -= (long long)length;
        // The short chunk's acknowledgement is not awaited here; it is read after the stop message
        // and stays out of the histogram.
        if (length < ref::kChunk)
            break;
        char ack[sizeof ref::kKeepSending - 1];
        ref::receiveExactly(fd, ack, sizeof ack);
        const int64_t now = bench::nowNs();
        // Nanoseconds become microseconds; one cycle covers reading the file, sending and waiting
        // for the acknowledgement.
        cycle.add((now - last) / 1000);
        last = now;
    }
    ref::sendAll(fd, ref::kStop, sizeof ref::kStop - 1);
    const int64_t t1 = bench::nowNs();
    const int64_t cpu = bench::cpuUs() - cpu0;
    // The answer to the last chunk, which the sender does not act on.
    char ack[sizeof ref::kKeepSending - 1];
    // Read before close(), since a socket closed with unread input may reset the connection and
    // cost the peer its last data.
    ref::receiveExactly(fd, ack, sizeof ack);
    close(file);
    printf("sent t0=%lld t1=%lld cpu=%lld hwm=%lld %s\n", (long long)t0, (long long)t1, (long long)cpu,
           (long long)bench::statusKb("VmHWM"), cycle.summary().c_str());
    fflush(stdout);
    close(fd);
    return 0;
}
