#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

// Delivery latencies in fixed bins, so a long run at a large load keeps a bounded memory: 10 µs
// bins up to 100 ms, 1 ms bins up to 10 s, and one bin for anything later. The largest value is
// kept exactly.
class LatencyHistogram {
  public:
    LatencyHistogram();

    void add(std::chrono::nanoseconds latency);
    void merge(const LatencyHistogram& other);

    std::uint64_t count() const { return count_; }
    // The upper edge of the bin holding the value below which `share` of the samples lie; 0
    // without samples.
    double percentileMs(double share) const;
    double maxMs() const;

  private:
    std::vector<std::uint64_t> bins_;
    std::uint64_t count_ = 0;
    std::chrono::nanoseconds max_{0};
};
