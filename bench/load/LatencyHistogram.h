// A fixed histogram of latencies for load generators that see millions of samples: 10 us buckets up
// to 5 s (later samples go into the last bucket), mergeable across threads, percentiles in ms.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench {

class LatencyHistogram {
public:
    static constexpr int64_t kBucketNs = 10'000;
    static constexpr size_t kBuckets = 500'000;

    LatencyHistogram() : counts_(kBuckets, 0) {}

    void Add(int64_t ns) {
        const auto bucket = static_cast<size_t>(std::max<int64_t>(0, ns) / kBucketNs);
        ++counts_[std::min(bucket, kBuckets - 1)];
        ++total_;
    }
    void Merge(const LatencyHistogram& other) {
        for (size_t i = 0; i < kBuckets; ++i) counts_[i] += other.counts_[i];
        total_ += other.total_;
    }
    uint64_t Count() const { return total_; }
    // The upper edge of the bucket holding the sample below which `fraction` of them lie; 0 when empty.
    double PercentileMs(double fraction) const {
        if (total_ == 0) return 0;
        const auto rank = static_cast<uint64_t>(static_cast<double>(total_ - 1) * fraction);
        uint64_t seen = 0;
        for (size_t i = 0; i < kBuckets; ++i) {
            seen += counts_[i];
            if (seen > rank) return static_cast<double>((i + 1) * kBucketNs) / 1e6;
        }
        return static_cast<double>(kBuckets * kBucketNs) / 1e6;
    }

private:
    std::vector<uint64_t> counts_;
    uint64_t total_ = 0;
};

}  // namespace bench
