#pragma once

// Test support for the reliable-UDP kernel: a recorder of what a kernel emits, frame helpers, and two
// kernels joined by the in-process lossy link under a millisecond clock of the test's own.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/client/kernel/QuillFrame.h"
#include "framework/client/kernel/QuillKernel.h"
#include "framework/serialization/BufferPool.h"
#include "tests/support/InProcessLink.h"
#include "tests/support/SeededRandom.h"

namespace Net::Share::Testing {

using System::ByteArray;
using tessera::testsupport::InProcessLink;
using tessera::testsupport::LinkProfile;

// Bytes that differ per package, so a misplaced frame shows in the content.
inline std::vector<uint8_t> Pattern(size_t size, uint64_t seed) {
    tessera::testsupport::SeededRandom random(seed);
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<uint8_t>(random.Next());
    return bytes;
}

inline QuillFrame::Header HeadOf(const std::vector<uint8_t>& datagram) {
    QuillFrame::Header head;
    auto bytes = System::NewByteArray(datagram);
    EXPECT_TRUE(QuillFrame::Parse(bytes, 0, static_cast<int32_t>(datagram.size()), head));
    return head;
}

// Everything a kernel hands to OnSender, in order.
struct Emitted {
    explicit Emitted(QuillKernel& kernel) {
        kernel.SetOnSender([this](const ByteArray& bytes) { datagrams.push_back(*bytes); });
    }
    std::vector<QuillFrame::Header> Heads() const {
        std::vector<QuillFrame::Header> heads;
        for (const auto& d : datagrams) heads.push_back(HeadOf(d));
        return heads;
    }
    size_t CountOf(uint8_t kind) const {
        size_t n = 0;
        for (const auto& h : Heads()) n += h.kind == kind;
        return n;
    }
    std::vector<std::vector<uint8_t>> Take() { return std::exchange(datagrams, {}); }
    std::vector<std::vector<uint8_t>> datagrams;
};

inline bool Feed(QuillKernel& kernel, const std::vector<uint8_t>& datagram) {
    return kernel.Input(System::NewByteArray(datagram));
}

// Every package the kernel has finished, in order, as plain bytes (the pooled buffers go back).
inline std::vector<std::vector<uint8_t>> Drain(QuillKernel& kernel) {
    std::vector<std::vector<uint8_t>> packages;
    System::SegmentPtr buffer;
    while (int32_t count = kernel.Receive(buffer)) {
        const auto* data = buffer->Buffer()->data() + buffer->Offset();
        packages.emplace_back(data, data + count);
        System::BufferPool::Push(buffer);
    }
    return packages;
}

// Warning and error lines logged while it lives.
class LogCapture {
public:
    LogCapture() {
        Event::NDebug::LogWarningHandle.Add(
            Event::LogHandler(this, [this](const std::string& l) { lines.push_back(l); }));
        Event::NDebug::LogErrorHandle.Add(
            Event::LogHandler(this, [this](const std::string& l) { lines.push_back(l); }));
    }
    ~LogCapture() {
        Event::NDebug::LogWarningHandle.Clear();
        Event::NDebug::LogErrorHandle.Clear();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines;
};

// Two kernels, A and B, joined by an in-process link. Step() is one millisecond: due datagrams arrive,
// then both kernels take their step.
class KernelPair {
public:
    explicit KernelPair(const LinkProfile& profile = {}) : link(profile) {
        a.SetOnSender([this](const ByteArray& bytes) {
            link.Send(InProcessLink::A, now, bytes->data(), bytes->size());
        });
        b.SetOnSender([this](const ByteArray& bytes) {
            link.Send(InProcessLink::B, now, bytes->data(), bytes->size());
        });
    }
    void Step() {
        link.DeliverDue(InProcessLink::B, now, [this](std::vector<uint8_t>& d) { Feed(b, d); });
        link.DeliverDue(InProcessLink::A, now, [this](std::vector<uint8_t>& d) { Feed(a, d); });
        a.Update(now);
        b.Update(now);
        ++now;
    }

    uint64_t now = 0;
    QuillKernel a;
    QuillKernel b;
    InProcessLink link;
};

}  // namespace Net::Share::Testing
