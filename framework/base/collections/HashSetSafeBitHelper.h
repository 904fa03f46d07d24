#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Net::System {

// Bit marks over slot positions, used by the hash set's operations that take an arbitrary sequence. The
// words live either in a caller's scratch block (cleared by the caller, no allocation) or in an owned
// array. Positions whose word lies outside the block are ignored when marked and read as unmarked. One
// thread.
class BitHelper {
public:
    static constexpr int32_t MarkedBitFlag = 1;
    static constexpr int32_t IntSize = 32;

    // Words in a scratch block of at least `length` words, already cleared.
    BitHelper(int32_t* bitArrayPtr, int32_t length)
        : m_length(length), m_arrayPtr(bitArrayPtr), useStackAlloc(true) {}
    // Words in an owned array (resized to `length` words, cleared).
    BitHelper(std::vector<int32_t> bitArray, int32_t length)
        : m_length(length), m_array(std::move(bitArray)), useStackAlloc(false) {
        m_array.assign(static_cast<size_t>(length > 0 ? length : 0), 0);
    }
    BitHelper(const BitHelper&) = delete;
    BitHelper& operator=(const BitHelper&) = delete;

    void MarkBit(int32_t bitPosition) {
        if (bitPosition < 0) return;
        const int32_t word = bitPosition / IntSize;
        if (word < m_length)
            Words()[word] |=
                static_cast<int32_t>(static_cast<uint32_t>(MarkedBitFlag) << (bitPosition % IntSize));
    }

    bool IsMarked(int32_t bitPosition) const {
        if (bitPosition < 0) return false;
        const int32_t word = bitPosition / IntSize;
        if (word >= m_length) return false;
        return (static_cast<uint32_t>(Words()[word]) &
                (static_cast<uint32_t>(MarkedBitFlag) << (bitPosition % IntSize))) != 0;
    }

    // Words needed for n positions: (n - 1) / 32 + 1, or 0 for n <= 0.
    static int32_t ToIntArrayLength(int32_t n) { return n > 0 ? ((n - 1) / IntSize + 1) : 0; }

    bool UsesScratch() const { return useStackAlloc; }

private:
    int32_t* Words() { return useStackAlloc ? m_arrayPtr : m_array.data(); }
    const int32_t* Words() const { return useStackAlloc ? m_arrayPtr : m_array.data(); }

    int32_t m_length;
    int32_t* m_arrayPtr = nullptr;
    std::vector<int32_t> m_array;
    bool useStackAlloc;
};

}  // namespace Net::System
