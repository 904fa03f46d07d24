#pragma once

// Shared by every fuzz target: the rule that separates a documented rejection of bad input from a
// finding, a reader of the control bytes in front of an input, and byte arrays sized to the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/serialization/ByteArray.h"
#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"

namespace Fuzz {

using Kinds = std::initializer_list<platform::ExceptionKind>;

// For the decoders whose face says that every failure propagates: any error of the system's own kinds
// (not a C++ library error such as bad_alloc or length_error).
struct AnySystemError {};

// Anything but an accepted kind ends the run as a finding, with the error's full text.
[[noreturn]] inline void Finding(const std::string& what) {
    std::fprintf(stderr, "==fuzz== finding: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Runs one input. `body` may raise an error of an accepted kind; any other error is a finding. Console
// lines (the framework logs every rejected input) are kept in memory for this input only.
template <class Body>
void Run(Kinds accepted, Body&& body) {
    platform::ScopedConsoleCapture quiet;
    try {
        body();
    } catch (const platform::Exception& error) {
        for (platform::ExceptionKind kind : accepted)
            if (error.Kind() == kind) return;
        Finding(error.FullText());
    } catch (const std::exception& error) {
        Finding(platform::FullTextOf(error));
    }
}

template <class Body>
void Run(AnySystemError, Body&& body) {
    platform::ScopedConsoleCapture quiet;
    try {
        body();
    } catch (const platform::Exception&) {
    } catch (const std::exception& error) {
        Finding(platform::FullTextOf(error));
    }
}

// Reads control bytes from the front of an input; what is not taken is the payload. Reading past the
// end gives zeros, so every input is valid.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t U16() {
        const uint16_t low = Byte();
        return static_cast<uint16_t>(low | Byte() << 8);
    }
    const uint8_t* Rest() const { return data_ + at_; }
    size_t RestSize() const { return size_ - at_; }
    std::vector<uint8_t> RestBytes() const { return {Rest(), Rest() + RestSize()}; }
    std::string_view RestText() const { return {reinterpret_cast<const char*>(Rest()), RestSize()}; }
    // Up to `count` bytes, fewer at the end.
    std::vector<uint8_t> Take(size_t count) {
        const size_t n = count < RestSize() ? count : RestSize();
        std::vector<uint8_t> taken(Rest(), Rest() + n);
        at_ += n;
        return taken;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A byte array of exactly the payload's size, so that AddressSanitizer sees any read past its end.
inline Net::System::ByteArray ExactArray(const Input& input) {
    return Net::System::NewByteArray(input.RestBytes());
}

// The payload at the front of a receive-sized array, as a record lies in the client's receive buffer:
// a reader that bounds a count by the array instead of its record shows up here. A TCP frame of up to
// PackageSize (5 MiB by default, raised for large transfers) is joined in a pool array of the next size
// class, so 16 MiB is a size the client really hands its readers. The array is shared between inputs
// and cleared after each one.
class LargeArray {
public:
    static constexpr size_t kSize = size_t{16} * 1024 * 1024;

    explicit LargeArray(const Input& input) : array_(Shared()), used_(input.RestSize()) {
        if (used_ > kSize) used_ = kSize;
        std::copy(input.Rest(), input.Rest() + used_, array_->begin());
    }
    ~LargeArray() { std::fill(array_->begin(), array_->begin() + static_cast<std::ptrdiff_t>(used_), 0); }
    LargeArray(const LargeArray&) = delete;
    LargeArray& operator=(const LargeArray&) = delete;

    const Net::System::ByteArray& Array() const { return array_; }
    int32_t Count() const { return static_cast<int32_t>(used_); }

private:
    static const Net::System::ByteArray& Shared() {
        static const Net::System::ByteArray array = Net::System::NewByteArray(kSize);
        return array;
    }
    Net::System::ByteArray array_;
    size_t used_;
};

// The payload as a reader receives it: in an array of its own size, or (`large`) at the front of the
// receive-sized array.
class Payload {
public:
    Payload(const Input& input, bool large) {
        if (large) {
            shared_ = std::make_unique<LargeArray>(input);
            array_ = shared_->Array();
            count_ = shared_->Count();
        } else {
            array_ = ExactArray(input);
            count_ = static_cast<int32_t>(array_->size());
        }
    }
    const Net::System::ByteArray& Array() const { return array_; }
    int32_t Count() const { return count_; }

private:
    std::unique_ptr<LargeArray> shared_;
    Net::System::ByteArray array_;
    int32_t count_ = 0;
};

}  // namespace Fuzz
