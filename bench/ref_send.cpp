// The reference sender: the same messages in the same lock-step as the program,
// on a plain blocking socket with no event loop.
//   tandem_ref_send --host ADDRESS --port N (--file PATH)... [--dir DIR] [--spin]
// Several files (--file again, or every regular file of --dir in name order) go
// one after another over the one connection, each once the last has ended.
#include "BenchUtil.h"
#include "RefCommon.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One file in the lock-step: the offer, its answer, the chunks, the end. lastAnswer:
// wait for the answer to the last chunk too, which a sender does not act on.
void sendFile(int fd, const std::string &path, bench::Histogram &cycle, bool lastAnswer)
{
    const int file = open(path.c_str(), O_RDONLY);
    if (file < 0)
        ref::fail("open");
    struct stat info;
    fstat(file, &info);
    const long long size = info.st_size;

    const size_t slash = path.rfind('/');
    const std::string offer = std::string("Name") + (slash == std::string::npos ? path : path.substr(slash + 1)) + ":"
            + std::to_string(size);
    ref::sendAll(fd, offer.data(), offer.size());
    char answer[sizeof ref::kWantFile - 1];
    ref::receiveExactly(fd, answer, sizeof answer);

    char message[ref::kTag + ref::kChunk];
    memcpy(message, "File", ref::kTag);
    long long left = size;
    int64_t last = bench::nowNs();
    for (;;) {
        const size_t length = left >= (long long)ref::kChunk ? ref::kChunk : size_t(left);
        size_t got = 0;
        while (got < length) {
            const ssize_t n = read(file, message + ref::kTag + got, length - got);
            if (n <= 0)
                ref::fail("read");
            got += size_t(n);
        }
        ref::sendAll(fd, message, ref::kTag + length);
        left -= (long long)length;
        if (length < ref::kChunk)
            break;
        char ack[sizeof ref::kKeepSending - 1];
        ref::receiveExactly(fd, ack, sizeof ack);
        const int64_t now = bench::nowNs();
        cycle.add((now - last) / 1000);
        last = now;
    }
    ref::sendAll(fd, ref::kStop, sizeof ref::kStop - 1);
    close(file);
    if (lastAnswer) {
        char ack[sizeof ref::kKeepSending - 1];
        ref::receiveExactly(fd, ack, sizeof ack);
    }
}

void addDirectory(const char *dir, std::vector<std::string> &paths)
{
    DIR *d = opendir(dir);
    if (!d)
        ref::fail("opendir");
    std::vector<std::string> names;
    while (const dirent *entry = readdir(d)) {
        const std::string path = std::string(dir) + "/" + entry->d_name;
        struct stat info;
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            names.push_back(path);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    paths.insert(paths.end(), names.begin(), names.end());
}

} // namespace

int main(int argc, char *argv[])
{
    const char *host = "127.0.0.1";
    int port = 4050;
    std::vector<std::string> paths;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--host"))
            host = argv[i + 1];
        else if (!strcmp(argv[i], "--port"))
            port = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--file"))
            paths.emplace_back(argv[i + 1]);
        else if (!strcmp(argv[i], "--dir"))
            addDirectory(argv[i + 1], paths);
    }
    ref::parseSpin(argc, argv);
    if (paths.empty())
        ref::fail("no --file");

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, host, &address.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        ref::fail("connect");

    bench::Histogram cycle;
    const int64_t cpu0 = bench::cpuUs();
    const int64_t t0 = bench::nowNs();
    for (size_t i = 0; i + 1 < paths.size(); ++i)
        sendFile(fd, paths[i], cycle, true);
    sendFile(fd, paths.back(), cycle, false);
    const int64_t t1 = bench::nowNs();
    const int64_t cpu = bench::cpuUs() - cpu0;
    // The answer to the last chunk, which the sender does not act on.
    char ack[sizeof ref::kKeepSending - 1];
    ref::receiveExactly(fd, ack, sizeof ack);
    printf("sent t0=%lld t1=%lld cpu=%lld hwm=%lld files=%zu %s\n", (long long)t0, (long long)t1, (long long)cpu,
           (long long)bench::statusKb("VmHWM"), paths.size(), cycle.summary().c_str());
    fflush(stdout);
    close(fd);
    return 0;
}
