#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "framework/serialization/ByteArray.h"

namespace Net::System {

// Storage that a steady stream of messages takes and gives back without reaching the heap: small
// fixed-size blocks (the shared control block and value of a boxed number or short string, the control
// block of a recycled byte array) and byte arrays that keep their capacity. A block or array made on
// one thread (a receive thread decoding an answer) is usually given back on another (the main thread
// dropping it), so the free lists are shared, split into shards that each have their own lock; a thread
// takes from its own shard and a block goes home to the shard it came from. Each shard keeps a bounded
// number of free items; beyond that, and for items larger than the bound, the heap is used as usual.
// Any thread.
class RecycledStorage {
public:
    RecycledStorage() = delete;

    // Bytes a block holds.
    static constexpr size_t kBlockBytes = 96;
    static constexpr size_t kBlockAlign = 16;
    // Capacity up to which a byte array is kept for reuse.
    static constexpr size_t kMaxKeptArrayBytes = 2048;
    // Free blocks and arrays each of the 16 shards keeps at most: at most about 7 MiB of blocks and
    // 16 MiB of arrays stay kept.
    static constexpr size_t kMaxFreeBlocksPerShard = 4096;
    static constexpr size_t kMaxFreeArraysPerShard = 512;

    // A block of kBlockBytes (aligned to kBlockAlign); GiveBlock takes it back.
    static void* TakeBlock();
    static void GiveBlock(void* block) noexcept;

    // A byte array holding data[0, count), from the recycled arrays when one is free.
    static ByteArray CopyOf(const uint8_t* data, size_t count);

    // Free items kept now, for tests: blocks and arrays over all shards.
    static size_t FreeBlocks();
    static size_t FreeArrays();
};

// An allocator that serves single objects up to a block's size from RecycledStorage and anything else
// from the heap (for std::allocate_shared, whose control block and value fit one block for the
// built-in values).
template <class T>
struct RecycledAllocator {
    using value_type = T;

    RecycledAllocator() = default;
    template <class U>
    RecycledAllocator(const RecycledAllocator<U>&) noexcept {}  // NOLINT: rebinding converts implicitly

    static constexpr bool FitsBlock(size_t n) {
        return sizeof(T) * n <= RecycledStorage::kBlockBytes && alignof(T) <= RecycledStorage::kBlockAlign;
    }
    T* allocate(size_t n) {
        if (FitsBlock(n)) return static_cast<T*>(RecycledStorage::TakeBlock());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) noexcept {
        if (FitsBlock(n)) {
            RecycledStorage::GiveBlock(p);
        } else {
            std::allocator<T>().deallocate(p, n);
        }
    }
    template <class U>
    bool operator==(const RecycledAllocator<U>&) const noexcept {
        return true;
    }
};

// A shared T whose control block and value come from the recycled blocks when they fit one.
template <class T, class... Args>
std::shared_ptr<T> MakeRecycled(Args&&... args) {
    return std::allocate_shared<T>(RecycledAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace Net::System
