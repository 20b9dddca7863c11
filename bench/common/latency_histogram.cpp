/*
 * Counts latencies in bins of two widths and reads percentiles back from the counts. binOf() and
 * upperEdge() must agree on the layout: 10000 fine bins, 9900 coarse ones and a last open one. A
 * percentile is therefore a bin's upper edge, never above the exact maximum kept beside the bins.
 */
#include "latency_histogram.h"

#include <algorithm>
#include <cmath>

namespace {

using std::chrono::nanoseconds;

constexpr nanoseconds kFineWidth = std::chrono::microseconds(10);
constexpr nanoseconds kFineEnd = std::chrono::milliseconds(100);
constexpr nanoseconds kCoarseWidth = std::chrono::milliseconds(1);
constexpr nanoseconds kCoarseEnd = std::chrono::seconds(10);
constexpr std::size_t kFineBins = std::size_t(kFineEnd / kFineWidth);
constexpr std::size_t kCoarseBins = std::size_t((kCoarseEnd - kFineEnd) / kCoarseWidth);
// The last bin takes everything from kCoarseEnd on.
constexpr std::size_t kBins = kFineBins + kCoarseBins + 1;

// 25 µs falls in bin 2, whose upper edge is 30 µs; 150.4 ms falls in bin 10000 + 50, whose upper
// edge is 151 ms. A negative latency counts as zero.
std::size_t binOf(nanoseconds latency) {
    if (latency < kFineEnd)
        return std::size_t(std::max(latency, nanoseconds(0)) / kFineWidth);
    if (latency < kCoarseEnd)
        return kFineBins + std::size_t((latency - kFineEnd) / kCoarseWidth);
    return kBins - 1;
}

nanoseconds upperEdge(std::size_t bin) {
    if (bin < kFineBins)
        return kFineWidth * std::int64_t(bin + 1);
    if (bin < kFineBins + kCoarseBins)
        return kFineEnd + kCoarseWidth * std::int64_t(bin - kFineBins + 1);
    // The open bin has no edge of its own; percentileMs() cuts this down to the largest sample.
    return nanoseconds::max();
}

double toMs(nanoseconds value) {
    return std::chrono::duration<double, std::milli>(value).count();
}

} // namespace

LatencyHistogram::LatencyHistogram() : bins_(kBins, 0) {}

void LatencyHistogram::add(nanoseconds latency) {
    ++bins_[binOf(latency)];
    ++count_;
    max_ = std::max(max_, latency);
}

void LatencyHistogram::merge(const LatencyHistogram& other) {
    for (std::size_t bin = 0; bin < kBins; ++bin)
        bins_[bin] += other.bins_[bin];
    count_ += other.count_;
    max_ = std::max(max_, other.max_);
}

// Walks the bins until the running count reaches the rank: a share of 0.5 over 5 samples gives
// rank 3, and a share of 0 gives rank 1. With a single sample of 25 µs the edge of 30 µs is cut to
// 0.025 ms.
double LatencyHistogram::percentileMs(double share) const {
    if (count_ == 0)
        return 0;
    // The sample of rank ceil(share * count), counted from 1.
    const auto rank = std::max<std::uint64_t>(
        1, std::uint64_t(std::ceil(std::clamp(share, 0.0, 1.0) * double(count_))));
    std::uint64_t seen = 0;
    for (std::size_t bin = 0; bin < kBins; ++bin) {
        seen += bins_[bin];
        if (seen >= rank)
            return toMs(std::min(upperEdge(bin), max_));
    }
    return toMs(max_);
}

double LatencyHistogram::maxMs() const {
    return toMs(max_);
}
