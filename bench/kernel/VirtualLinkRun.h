/*
 * Plays a workload through two kernels on a virtual clock and reduces several seeded runs to one
 * result. MedianOverSeeds calls RunVirtual once per seed and takes the median of each figure by
 * itself. RunVirtual hooks both kernels' send callbacks to the link, and each tick hands over due
 * work, delivers due datagrams, updates the kernels and drains B. The callbacks hold the tick
 * counter by reference, so a frame enters the link with the tick it was sent in.
 */
#pragma once

// Two kernels of one type joined by the seeded in-process lossy link of tests/support, stepped once per
// virtual millisecond: no sockets, no real time, so a run is exact and repeatable from its seed. The
// sender (A) gets a workload, the receiver (B) checks every package by index and checksum; figures are
// medians over seeds.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/client/kernel/QuillFrame.h"
#include "framework/serialization/BufferPool.h"
#include "tests/support/InProcessLink.h"
#include "tests/support/SeededRandom.h"

namespace bench::kernel {

using tessera::testsupport::InProcessLink;
using tessera::testsupport::LinkProfile;

enum class Work {
    // Messages of 100-1200 bytes, one package each, one every 20 ms.
    Stream,
    // 4 MiB handed over at once as packages of 16 KiB.
    Bulk,
};

struct VirtualCase {
    Work work = Work::Stream;
    LinkProfile link;
    bool quick = false;
    int32_t quickRto = 200;
    // Read for Stream only; Bulk derives its count from the constants below, 4 MiB / 16 KiB = 256.
    int messages = 1000;
    uint64_t budgetMs = 120'000;
    // Kernel memory is sampled once per second over the run (the long runs).
    bool sampleMemory = false;
};

struct VirtualResult {
    double latAvg = 0, latP50 = 0, latP99 = 0, latMax = 0;
    double deliveredShare = 0;
    double goodputKiBs = 0;
    // Counts the bytes of both directions, so B's replies are part of the cost.
    double wirePerPayload = 0;
    double framesPerMessage = 0;
    // Sender backlog plus receiver reassembly bytes: at the middle and at the end of the run, and the most.
    double memoryMidKiB = 0, memoryEndKiB = 0, memoryMaxKiB = 0;
    // Bytes handed over and not yet delivered at the end.
    double undeliveredKiB = 0;
    // Cleared by a refused Send or a package that fails its check. Running out of budget leaves it
    // true; deliveredShare below 1 shows that case.
    bool ok = true;
};

constexpr uint32_t kStreamIntervalMs = 20;
constexpr size_t kBulkBytes = 4u << 20;
constexpr size_t kBulkPackage = 16u << 10;
constexpr size_t kHead = 12;  // index (4) and checksum (8) of the rest

// Size must be at least kHead, or size - kHead wraps. The checksum leaves out the index, which the
// receiver checks against the expected order instead.
inline std::vector<uint8_t> Message(uint32_t index, size_t size, uint64_t seed) {
    tessera::testsupport::SeededRandom random(seed * 1000003 + index);
    std::vector<uint8_t> bytes(size);
    for (size_t i = kHead; i < size; ++i) bytes[i] = static_cast<uint8_t>(random.Next());
    std::memcpy(bytes.data(), &index, 4);
    const uint64_t sum = tessera::testsupport::Checksum64(bytes.data() + kHead, size - kHead);
    std::memcpy(bytes.data() + 4, &sum, 8);
    return bytes;
}

template <class Kernel>
VirtualResult RunVirtual(const VirtualCase& c, uint64_t seed) {
    LinkProfile toB = c.link, toA = c.link;
    // Gives each direction of each run its own loss pattern: seed 1 yields 3 and 4, seed 2 yields
    // 5 and 6. A seed set in c.link is overwritten.
    toB.seed = seed * 2 + 1;
    toA.seed = seed * 2 + 2;
    InProcessLink link(toB, toA);
    Kernel a, b;
    uint64_t now = 0;
    uint64_t wireBytes = 0, dataFrames = 0;
    a.SetOnSender([&](const Net::System::ByteArray& bytes) {
        wireBytes += bytes->size();
        // Adds 1 when the first byte marks a data frame, so a frame handed out twice counts twice.
        dataFrames += (*bytes)[0] == Net::Share::QuillFrame::Frame;
        link.Send(InProcessLink::A, now, bytes->data(), bytes->size());
    });
    b.SetOnSender([&](const Net::System::ByteArray& bytes) {
        wireBytes += bytes->size();
        link.Send(InProcessLink::B, now, bytes->data(), bytes->size());
    });
    if (c.quick) {
        for (Kernel* k : {&a, &b}) {
            k->SetFlowControl(Net::Share::FlowControlMode::Quick);
            k->SetRTO(c.quickRto);
        }
    }

    tessera::testsupport::SeededRandom sizes(seed);
    const int packages = c.work == Work::Bulk ? static_cast<int>(kBulkBytes / kBulkPackage) : c.messages;
    std::vector<uint64_t> sentAt;
    std::vector<double> latencies;
    uint64_t offered = 0, delivered = 0, lastDelivery = 0;
    VirtualResult r;
    auto memory = [&] { return static_cast<double>(a.SendBacklog() + b.BufferedBytes()) / 1024.0; };
    for (; now < c.budgetMs && static_cast<int>(latencies.size()) < packages; ++now) {
        // The size of sentAt is both the next index and the number accepted. Stream package 3 is
        // due at tick 60, while Bulk hands over its packages in tick 0 unless one is refused.
        while (static_cast<int>(sentAt.size()) < packages &&
               (c.work == Work::Bulk || now >= sentAt.size() * kStreamIntervalMs)) {
            const size_t size = c.work == Work::Bulk ? kBulkPackage : 100 + sizes.NextBelow(1101);
            const auto index = static_cast<uint32_t>(sentAt.size());
            if (!a.Send(Net::System::NewByteArray(Message(index, size, seed)))) {
                r.ok = false;
                // Leaves only this inner loop: sentAt has not grown, so the same index is tried
                // again next tick.
                break;
            }
            sentAt.push_back(now);
            offered += size;
        }
        link.DeliverDue(InProcessLink::B, now,
                        [&](std::vector<uint8_t>& d) { b.Input(Net::System::NewByteArray(std::move(d))); });
        link.DeliverDue(InProcessLink::A, now,
                        [&](std::vector<uint8_t>& d) { a.Input(Net::System::NewByteArray(std::move(d))); });
        // What the updates send misses this tick's deliveries, so it arrives one tick later at the
        // earliest, even on a link without delay.
        a.Update(now);
        b.Update(now);
        Net::System::SegmentPtr buffer;
        while (int32_t count = b.Receive(buffer)) {
            const uint8_t* data = buffer->Buffer()->data() + buffer->Offset();
            uint32_t index;
            uint64_t sum;
            std::memcpy(&index, data, 4);
            std::memcpy(&sum, data + 4, 8);
            // After five good packages the next index must be 5, so a gap, a repeat or a swap
            // fails the run. The length test comes first to keep count - kHead from wrapping.
            r.ok = r.ok && count >= static_cast<int32_t>(kHead) && index == latencies.size() &&
                   sum == tessera::testsupport::Checksum64(data + kHead, static_cast<size_t>(count) - kHead);
            if (index < sentAt.size()) latencies.push_back(static_cast<double>(now - sentAt[index]));
            delivered += static_cast<uint64_t>(count);
            lastDelivery = now;
            // data points into this segment, so it goes back to the pool only after the last read.
            Net::System::BufferPool::Push(buffer);
        }
        if (c.sampleMemory && now % 1000 == 0) {
            const double kib = memory();
            r.memoryMaxKiB = std::max(r.memoryMaxKiB, kib);
            // The middle is that of the budget, not of the time used. It is caught only if
            // budgetMs / 2 is a whole second that the run reaches: 120000 gives tick 60000;
            // otherwise the figure stays 0.
            if (now == c.budgetMs / 2) r.memoryMidKiB = kib;
        }
    }
    r.memoryEndKiB = memory();
    r.undeliveredKiB = static_cast<double>(offered - delivered) / 1024.0;
    r.deliveredShare = static_cast<double>(latencies.size()) / packages;
    const bool finished = static_cast<int>(latencies.size()) == packages;
    // The + 1 counts the delivery tick itself, so a run finished in tick 0 lasts 1 ms and the
    // division below never meets zero. 4096 KiB finished in tick 1999 gives 2048 KiB/s.
    const double seconds = static_cast<double>(finished ? lastDelivery + 1 : now) / 1000.0;
    r.goodputKiBs = static_cast<double>(delivered) / 1024.0 / seconds;
    r.wirePerPayload = delivered == 0 ? 0 : static_cast<double>(wireBytes) / static_cast<double>(delivered);
    r.framesPerMessage = latencies.empty() ? 0 : static_cast<double>(dataFrames) / latencies.size();
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        double sum = 0;
        for (double v : latencies) sum += v;
        r.latAvg = sum / static_cast<double>(latencies.size());
        r.latP50 = latencies[latencies.size() / 2];
        // For 1000 latencies this is element 990, for 256 element 253.
        r.latP99 = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
        r.latMax = latencies.back();
    }
    return r;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count averages the two middle values, {1, 2, 4, 10} giving 3, whereas latP50 takes
    // the upper one.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each figure's median over seeds 1..seeds.
template <class Kernel>
VirtualResult MedianOverSeeds(const VirtualCase& c, int seeds) {
    std::vector<VirtualResult> runs;
    for (int s = 1; s <= seeds; ++s) runs.push_back(RunVirtual<Kernel>(c, static_cast<uint64_t>(s)));
    auto median = [&](double VirtualResult::*field) {
        std::vector<double> values;
        for (const auto& r : runs) values.push_back(r.*field);
        return Median(std::move(values));
    };
    VirtualResult m;
    // A new figure must be added to this list, or it stays 0 in the result.
    for (double VirtualResult::*field :
         {&VirtualResult::latAvg, &VirtualResult::latP50, &VirtualResult::latP99, &VirtualResult::latMax,
          &VirtualResult::deliveredShare, &VirtualResult::goodputKiBs, &VirtualResult::wirePerPayload,
          &VirtualResult::framesPerMessage, &VirtualResult::memoryMidKiB, &VirtualResult::memoryEndKiB,
          &VirtualResult::memoryMaxKiB, &VirtualResult::undeliveredKiB}) {
        m.*field = median(field);
    }
    // One failed seed fails the whole result, though its figures still enter the medians.
    for (const auto& r : runs) m.ok = m.ok && r.ok;
    return m;
}

}  // namespace bench::kernel
