#include "framework/serialization/RecycledStorage.h"

#include <array>
#include <atomic>
#include <mutex>

namespace Net::System {

namespace {

constexpr size_t kShards = 16;

// A block as the heap holds it: the shard it goes home to, then the caller's bytes.
struct alignas(RecycledStorage::kBlockAlign) BlockHead {
    uint32_t shard;
};
constexpr size_t kHeadBytes = sizeof(BlockHead);
static_assert(kHeadBytes % RecycledStorage::kBlockAlign == 0);
static_assert(RecycledStorage::kBlockAlign <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

// One shard's free blocks and arrays. The lists reserve their whole bound when first used, so that
// giving back never allocates.
struct alignas(64) Shard {
    std::mutex lock;
    std::vector<void*> blocks;
    std::vector<std::vector<uint8_t>*> arrays;

    template <class Item>
    static bool Keep(std::vector<Item>& list, Item item, size_t bound) {
        if (list.capacity() == 0) list.reserve(bound);
        if (list.size() >= bound) return false;
        list.push_back(item);
        return true;
    }
};

// Leaked on purpose: blocks and arrays may be given back from thread-exit and static destructors.
std::array<Shard, kShards>& Shards() {
    static auto* shards = new std::array<Shard, kShards>();
    return *shards;
}

// The shard of the calling thread, handed out in turn as threads first take something.
uint32_t OwnShard() {
    static std::atomic<uint32_t> next{0};
    thread_local const uint32_t own = next.fetch_add(1, std::memory_order_relaxed) % kShards;
    return own;
}

// Free items of one kind over all shards.
template <class List>
size_t CountFree(List Shard::*list) {
    size_t n = 0;
    for (Shard& shard : Shards()) {
        std::lock_guard guard(shard.lock);
        n += (shard.*list).size();
    }
    return n;
}

BlockHead* HeadOf(void* block) {
    return reinterpret_cast<BlockHead*>(static_cast<uint8_t*>(block) - kHeadBytes);
}

// Gives an array back to the shard it was taken for.
struct ArrayReturn {
    uint32_t shard;
    void operator()(std::vector<uint8_t>* array) const noexcept {
        if (array->capacity() <= RecycledStorage::kMaxKeptArrayBytes) {
            array->clear();
            Shard& home = Shards()[shard];
            std::lock_guard guard(home.lock);
            if (Shard::Keep(home.arrays, array, RecycledStorage::kMaxFreeArraysPerShard)) return;
        }
        delete array;
    }
};

}  // namespace

void* RecycledStorage::TakeBlock() {
    const uint32_t shard = OwnShard();
    {
        Shard& own = Shards()[shard];
        std::lock_guard guard(own.lock);
        if (!own.blocks.empty()) {
            void* block = own.blocks.back();
            own.blocks.pop_back();
            return block;
        }
    }
    void* raw = ::operator new(kHeadBytes + kBlockBytes);
    auto* head = new (raw) BlockHead{shard};
    return reinterpret_cast<uint8_t*>(head) + kHeadBytes;
}

void RecycledStorage::GiveBlock(void* block) noexcept {
    if (block == nullptr) return;
    BlockHead* head = HeadOf(block);
    {
        Shard& home = Shards()[head->shard];
        std::lock_guard guard(home.lock);
        if (Shard::Keep(home.blocks, block, kMaxFreeBlocksPerShard)) return;
    }
    ::operator delete(head);
}

ByteArray RecycledStorage::CopyOf(const uint8_t* data, size_t count) {
    const uint32_t shard = OwnShard();
    std::vector<uint8_t>* array = nullptr;
    {
        Shard& own = Shards()[shard];
        std::lock_guard guard(own.lock);
        if (!own.arrays.empty()) {
            array = own.arrays.back();
            own.arrays.pop_back();
        }
    }
    if (array == nullptr) array = new std::vector<uint8_t>();
    try {
        array->assign(data, data + count);
    } catch (...) {
        delete array;
        throw;
    }
    // On failure the constructor itself gives the array back.
    return ByteArray(array, ArrayReturn{shard}, RecycledAllocator<std::vector<uint8_t>>());
}

size_t RecycledStorage::FreeBlocks() {
    return CountFree(&Shard::blocks);
}

size_t RecycledStorage::FreeArrays() {
    return CountFree(&Shard::arrays);
}

}  // namespace Net::System
