#pragma once

// Clocks, CPU time, memory and a round-trip histogram, shared by the benchmark's
// own peer, the reference pair and the driver. Plain C++ and POSIX, no Qt.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace bench {

// One clock for every process of a run, so that a time taken in one process can
// be compared with one taken in another.
inline int64_t nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// User plus system time of this process so far.
inline int64_t cpuUs()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (int64_t(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec
            + usage.ru_stime.tv_usec;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), or -1.
inline int64_t statusKb(const char *field)
{
    FILE *f = fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    const size_t n = strlen(field);
    int64_t value = -1;
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, field, n) == 0 && line[n] == ':') {
            value = strtoll(line + n + 1, nullptr, 10);
            break;
        }
    }
    fclose(f);
    return value;
}

// Starts the peak resident size (VmHWM) again from the present size.
inline bool resetPeakRss()
{
    FILE *f = fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool ok = fputs("5", f) >= 0;
    return fclose(f) == 0 && ok;
}

// Intervals in microseconds: 1 us buckets up to 20 ms, 1 ms buckets up to 2 s and
// one bucket beyond; fixed memory, taken before the transfer, so that measuring
// adds nothing to its peak. A percentile is its bucket's lower end.
class Histogram
{
public:
    static constexpr int kFine = 20000;
    static constexpr int kBuckets = kFine + 1980;

    Histogram()
        : m_counts(kBuckets + 1, 0)
    { }

    void add(int64_t us)
    {
        if (us < 0)
            us = 0;
        const int64_t bucket = us < kFine ? us : kFine + (us - kFine) / 1000;
        ++m_counts[size_t(bucket < kBuckets ? bucket : kBuckets)];
        ++m_total;
        if (us > m_max)
            m_max = us;
    }
    int64_t count() const { return m_total; }
    int64_t max() const { return m_max; }
    // The smallest value that at least p of all values do not exceed (p in 0..1).
    int64_t percentile(double p) const
    {
        if (m_total == 0)
            return 0;
        const int64_t rank = int64_t(p * double(m_total - 1)) + 1;
        int64_t seen = 0;
        for (int i = 0; i < kBuckets; ++i) {
            seen += m_counts[size_t(i)];
            if (seen >= rank)
                return i < kFine ? i : kFine + int64_t(i - kFine) * 1000;
        }
        return m_max;
    }
    std::string summary() const
    {
        char text[160];
        snprintf(text, sizeof text, "n=%lld p50=%lld p99=%lld max=%lld", (long long)count(), (long long)percentile(0.5),
                 (long long)percentile(0.99), (long long)max());
        return text;
    }

private:
    std::vector<uint32_t> m_counts;
    int64_t m_total = 0;
    int64_t m_max = 0;
};

} // namespace bench
