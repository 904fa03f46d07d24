// Costs of the framework's containers on their hot paths: the lock-free queue between threads (against
// moodycamel::ConcurrentQueue when it is installed) and the hash map (against std::unordered_map).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "framework/base/collections/MyDictionary.h"
#include "framework/base/collections/QueueSafe.h"

#if defined(TESSERA_HAVE_CONCURRENTQUEUE)
#include <concurrentqueue.h>
#endif

namespace {

// 1,048,576 items, which divides evenly by the registered producer counts 1, 4 and 8, so each
// setting moves the same number of items.
constexpr int64_t kItemsPerRun = 1 << 20;

// Each queue hands its producers and consumers a per-thread side (Producer, Consumer): the reference
// queue's fast path needs a token per thread, the framework's queue needs none.
struct TesseraQueue {
    Net::System::QueueSafe<uint64_t> queue;
    // Holds only a reference and no state of its own, so building one costs the thread next to
    // nothing. The queue must outlive it.
    struct Producer {
        TesseraQueue& q;
        void Push(uint64_t v) { q.queue.Enqueue(v); }
    };
    struct Consumer {
        TesseraQueue& q;
        bool Pop(uint64_t& v) { return q.queue.TryDequeue(v); }
    };
};

#if defined(TESSERA_HAVE_CONCURRENTQUEUE)
// The reference queue without tokens: its slow path.
struct ReferenceQueue {
    moodycamel::ConcurrentQueue<uint64_t> queue;
    struct Producer {
        ReferenceQueue& q;
        void Push(uint64_t v) { q.queue.enqueue(v); }
    };
    struct Consumer {
        ReferenceQueue& q;
        bool Pop(uint64_t& v) { return q.queue.try_dequeue(v); }
    };
};

// The reference queue as its users are told to run it: a producer token per producing thread and a
// consumer token per consuming thread.
struct ReferenceQueueTokens {
    moodycamel::ConcurrentQueue<uint64_t> queue;
    // The token is made from the owner's queue and belongs to one thread. It must be gone before
    // the queue is, which BM_QueueHandOver ensures by joining its threads before the queue leaves
    // scope.
    struct Producer {
        explicit Producer(ReferenceQueueTokens& owner) : q(owner), token(owner.queue) {}
        ReferenceQueueTokens& q;
        moodycamel::ProducerToken token;
        void Push(uint64_t v) { q.queue.enqueue(token, v); }
    };
    struct Consumer {
        explicit Consumer(ReferenceQueueTokens& owner) : q(owner), token(owner.queue) {}
        ReferenceQueueTokens& q;
        moodycamel::ConsumerToken token;
        bool Pop(uint64_t& v) { return q.queue.try_dequeue(token, v); }
    };
};
#endif

// range(0) producers hand kItemsPerRun items to range(1) consumers; one run per iteration.
template <typename Queue>
void BM_QueueHandOver(benchmark::State& state) {
    const int producers = static_cast<int>(state.range(0));
    const int consumers = static_cast<int>(state.range(1));
    // The division rounds down, so the total is worked out again from the share. With 3 producers
    // each would push 349,525 and the total would be 1,048,575; consumers waiting for kItemsPerRun
    // itself would then never finish.
    const int64_t perProducer = kItemsPerRun / producers;
    const int64_t total = perProducer * producers;
    for (auto _ : state) {
        Queue queue;
        // Start gate: every thread builds its side first and then spins here, so that they begin
        // to contend together and not in the order they were started.
        std::atomic<bool> go{false};
        std::atomic<int64_t> taken{0};
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            threads.emplace_back([&] {
                typename Queue::Producer side{queue};
                while (!go.load(std::memory_order_acquire)) {
                }
                for (int64_t i = 0; i < perProducer; ++i) side.Push(static_cast<uint64_t>(i));
            });
        }
        for (int c = 0; c < consumers; ++c) {
            threads.emplace_back([&] {
                typename Queue::Consumer side{queue};
                while (!go.load(std::memory_order_acquire)) {
                }
                uint64_t value;
                uint64_t sum = 0;
                int64_t mine = 0;
                // A consumer cannot know which item is the last, so all of them run until the
                // shared count reaches the total. Items are counted only after they are popped,
                // and a consumer still holding uncounted ones keeps the count below the total, so
                // none leaves early.
                while (taken.load(std::memory_order_relaxed) < total) {
                    if (side.Pop(value)) {
                        sum += value;
                        // Publishing in batches of 256 keeps the shared counter from becoming the
                        // contended spot in place of the queue.
                        if (++mine == 256) {
                            taken.fetch_add(mine, std::memory_order_relaxed);
                            mine = 0;
                        }
                    } else if (mine > 0) {
                        // An empty queue flushes the partial batch. If one consumer holds 100
                        // items when the queue runs dry, its next failed Pop adds them; without
                        // this the count would stay 100 short and every consumer would spin for
                        // ever.
                        taken.fetch_add(mine, std::memory_order_relaxed);
                        mine = 0;
                    }
                }
                benchmark::DoNotOptimize(sum);
            });
        }
        // The release store pairs with the acquire loads in the spin loops. Starting and joining
        // the threads falls inside the timed part.
        go.store(true, std::memory_order_release);
        for (auto& t : threads) t.join();
    }
    state.SetItemsProcessed(state.iterations() * total);
}

// Each pair is producers, then consumers. Wall time is used because the work happens on the
// spawned threads, not on the one that runs the benchmark.
BENCHMARK(BM_QueueHandOver<TesseraQueue>)
    ->Name("QueueSafe")
    ->Args({1, 1})
    ->Args({4, 4})
    ->Args({8, 8})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#if defined(TESSERA_HAVE_CONCURRENTQUEUE)
BENCHMARK(BM_QueueHandOver<ReferenceQueue>)
    ->Name("moodycamel::ConcurrentQueue")
    ->Args({1, 1})
    ->Args({4, 4})
    ->Args({8, 8})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueHandOver<ReferenceQueueTokens>)
    ->Name("moodycamel::ConcurrentQueue/tokens")
    ->Args({1, 1})
    ->Args({4, 4})
    ->Args({8, 8})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#endif

// The same seed gives the same keys, so both maps work on identical input. Keys span the whole
// int32_t range, negatives included, and may repeat, though among 65,536 draws a repeat is rare.
std::vector<int32_t> Keys(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<int32_t> keys(n);
    for (auto& k : keys) k = static_cast<int32_t>(random());
    return keys;
}

// TesseraMap and StdMap offer the same Insert, Find and Erase, so that one benchmark template
// serves both.
struct TesseraMap {
    Net::System::MyDictionary<int32_t, int64_t> map;
    void Insert(int32_t k, int64_t v) { map.Set(k, v); }
    bool Find(int32_t k, int64_t& v) const { return map.TryGetValue(k, v); }
    bool Erase(int32_t k) { return map.Remove(k); }
};

struct StdMap {
    std::unordered_map<int32_t, int64_t> map;
    void Insert(int32_t k, int64_t v) { map[k] = v; }
    // On a miss v keeps its former value.
    bool Find(int32_t k, int64_t& v) const {
        auto it = map.find(k);
        if (it == map.end()) return false;
        v = it->second;
        return true;
    }
    bool Erase(int32_t k) { return map.erase(k) != 0; }
};

// The map starts empty, without reserved room, so growth is part of the cost, as is destroying the
// map at the end of each iteration.
template <typename Map>
void BM_MapInsert(benchmark::State& state) {
    auto keys = Keys(static_cast<size_t>(state.range(0)), 1);
    for (auto _ : state) {
        Map map;
        for (int32_t k : keys) map.Insert(k, k);
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename Map>
void BM_MapLookup(benchmark::State& state, bool hit) {
    // Hits probe the inserted keys in insertion order. Misses probe a second sequence, which is
    // not filtered: about one of 65,536 keys may be present by chance.
    auto keys = Keys(static_cast<size_t>(state.range(0)), 1);
    auto probes = hit ? keys : Keys(keys.size(), 2);
    Map map;
    for (int32_t k : keys) map.Insert(k, k);
    int64_t value = 0;
    int64_t found = 0;
    for (auto _ : state) {
        for (int32_t k : probes) found += map.Find(k, value);
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
template <typename Map>
void BM_MapHit(benchmark::State& state) {
    BM_MapLookup<Map>(state, true);
}
template <typename Map>
void BM_MapMiss(benchmark::State& state) {
    BM_MapLookup<Map>(state, false);
}

template <typename Map>
void BM_MapErase(benchmark::State& state) {
    auto keys = Keys(static_cast<size_t>(state.range(0)), 1);
    for (auto _ : state) {
        // Erasing empties the map, so each iteration needs a freshly filled one; the filling is
        // kept off the clock.
        state.PauseTiming();
        Map map;
        for (int32_t k : keys) map.Insert(k, k);
        state.ResumeTiming();
        for (int32_t k : keys) map.Erase(k);
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_MapInsert<TesseraMap>)->Name("MyDictionary/insert")->Arg(1 << 16);
BENCHMARK(BM_MapInsert<StdMap>)->Name("unordered_map/insert")->Arg(1 << 16);
BENCHMARK(BM_MapHit<TesseraMap>)->Name("MyDictionary/hit")->Arg(1 << 16);
BENCHMARK(BM_MapHit<StdMap>)->Name("unordered_map/hit")->Arg(1 << 16);
BENCHMARK(BM_MapMiss<TesseraMap>)->Name("MyDictionary/miss")->Arg(1 << 16);
BENCHMARK(BM_MapMiss<StdMap>)->Name("unordered_map/miss")->Arg(1 << 16);
BENCHMARK(BM_MapErase<TesseraMap>)->Name("MyDictionary/erase")->Arg(1 << 16);
BENCHMARK(BM_MapErase<StdMap>)->Name("unordered_map/erase")->Arg(1 << 16);

}  // namespace
