// The value encoding (Segment, Segment2) against msgpack-c and protobuf on the 12-value record and the
// login reply's record graph, side by side in one program so that ratios come from one run.
//   - write: from the plain structs into a reused buffer;
//   - read: from the encoded bytes back into a reused struct.
// The peers get their best usual form: msgpack packs into a reused sbuffer and decodes into one reused
// zone (cleared per message) before converting into the struct; protobuf serializes an already filled
// message into a reused array and parses into a reused message (the "fill" variant also counts copying
// the struct into the message, which is what a caller holding structs pays).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/PeerShapes.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/Segment2.h"

#ifdef TESSERA_HAVE_PROTOBUF
#include "peers.pb.h"
#endif

namespace {

using bench::Player;
using bench::Record;
using Net::System::NewByteArray;
using Net::System::Segment;
using Net::System::Segment2;

// Shared starting size for the segments, the msgpack buffer and zone, the protobuf output array
// and the arena's first block, so no contender starts with more room. The protobuf array never
// grows, so an encoded sample must stay within these 65536 bytes.
constexpr size_t kBufferSize = 64 * 1024;

// The record is measured with its default member values, the graph with the player built by
// LoginPlayer. The choice has to be made at compile time, because each branch returns a different
// type and only the matching one may be compiled.
template <class Shape>
Shape Sample() {
    if constexpr (std::is_same_v<Shape, Player>) {
        return bench::LoginPlayer();
    } else {
        return Shape{};
    }
}

// These overloads let the segment benchmarks be written once: the type of the shape picks the
// matching writer or reader at compile time.
inline void WriteShape(Segment& s, const Record& r) {
    bench::WriteRecord(s, r);
}
inline void WriteShape(Segment& s, const Player& p) {
    bench::WritePlayer(s, p);
}
inline void ReadShape(Segment& s, Record& r) {
    bench::ReadRecord(s, r);
}
inline void ReadShape(Segment& s, Player& p) {
    bench::ReadPlayer(s, p);
}

// One segment and one sample serve all passes, so neither allocating the buffer nor building the
// value is timed.
template <class S, class Shape>
void BM_SegmentWrite(benchmark::State& state) {
    const Shape value = Sample<Shape>();
    S segment(NewByteArray(kBufferSize), 0, 0, false);
    for (auto _ : state) {
        // Each pass starts the segment over; the position read after the loop therefore stands for
        // one message, not the sum of them all.
        segment.Init();
        WriteShape(segment, value);
        // Exposing the pointer and then clobbering memory forces the stores into the buffer to
        // happen; otherwise the compiler could drop writes that nobody reads.
        benchmark::DoNotOptimize(segment.Buffer()->data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = segment.Position();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * segment.Position());
}

// Encoding happens once, ahead of the timed loop, and every pass decodes those same bytes into the
// same target.
template <class S, class Shape>
void BM_SegmentRead(benchmark::State& state) {
    const Shape source = Sample<Shape>();
    Shape target;
    S segment(NewByteArray(kBufferSize), 0, 0, false);
    WriteShape(segment, source);
    // Taken while the position still marks the end of the written bytes, before the loop flushes
    // the segment and reads from it.
    const int32_t size = segment.Position();
    for (auto _ : state) {
        segment.Flush(true);
        ReadShape(segment, target);
        benchmark::DoNotOptimize(target);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

// Names run shape/operation/encoder, so a filter such as Graph/read puts all contenders for one
// job side by side.
BENCHMARK(BM_SegmentWrite<Segment, Record>)->Name("Record/write/Segment");
BENCHMARK(BM_SegmentWrite<Segment2, Record>)->Name("Record/write/Segment2");
BENCHMARK(BM_SegmentRead<Segment, Record>)->Name("Record/read/Segment");
BENCHMARK(BM_SegmentRead<Segment2, Record>)->Name("Record/read/Segment2");
BENCHMARK(BM_SegmentWrite<Segment, Player>)->Name("Graph/write/Segment");
BENCHMARK(BM_SegmentWrite<Segment2, Player>)->Name("Graph/write/Segment2");
BENCHMARK(BM_SegmentRead<Segment, Player>)->Name("Graph/read/Segment");
BENCHMARK(BM_SegmentRead<Segment2, Player>)->Name("Graph/read/Segment2");

#ifdef TESSERA_HAVE_MSGPACK

template <class Shape>
void BM_MsgpackWrite(benchmark::State& state) {
    const Shape value = Sample<Shape>();
    msgpack::sbuffer buffer(kBufferSize);
    for (auto _ : state) {
        // Packing appends, so without the clear the buffer would grow with every pass and its size
        // would no longer be that of one message. Clearing keeps the allocation.
        buffer.clear();
        msgpack::pack(buffer, value);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(buffer.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}

template <class Shape>
void BM_MsgpackRead(benchmark::State& state) {
    const Shape source = Sample<Shape>();
    Shape target;
    msgpack::sbuffer buffer(kBufferSize);
    msgpack::pack(buffer, source);
    msgpack::zone zone(kBufferSize);
    for (auto _ : state) {
        // Drops what the previous pass decoded. An unpacked object refers to memory in the zone,
        // so it must be converted before the next clear.
        zone.clear();
        // unpack advances the offset past the message it read; kept across passes, it would make
        // the second one start at the end of the data and throw.
        size_t offset = 0;
        const msgpack::object object = msgpack::unpack(zone, buffer.data(), buffer.size(), offset);
        object.convert(target);
        benchmark::DoNotOptimize(target);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}

BENCHMARK(BM_MsgpackWrite<Record>)->Name("Record/write/msgpack");
BENCHMARK(BM_MsgpackRead<Record>)->Name("Record/read/msgpack");
BENCHMARK(BM_MsgpackWrite<Player>)->Name("Graph/write/msgpack");
BENCHMARK(BM_MsgpackRead<Player>)->Name("Graph/read/msgpack");

#endif  // TESSERA_HAVE_MSGPACK

#ifdef TESSERA_HAVE_PROTOBUF

namespace pb = tessera::bench;

// Safe to repeat on the same message: setters and Assign replace what was there, but add_tags
// appends. Without the Clear, a record with 3 tags would carry 6 after the second fill.
void Fill(const Record& r, pb::Record& m) {
    m.set_id(r.id);
    m.set_level(r.level);
    m.set_coin(r.coin);
    m.set_flags(r.flags);
    m.set_name(r.name);
    m.set_note(r.note);
    m.set_x(r.x);
    m.set_y(r.y);
    m.set_z(r.z);
    m.set_power(r.power);
    m.mutable_equipment()->Assign(r.equipment.begin(), r.equipment.end());
    m.mutable_tags()->Clear();
    for (const auto& tag : r.tags) m.add_tags(tag);
}

// Clearing a repeated message field keeps its elements allocated, and add_items and add_heroes
// hand them out again. Repeated fills thus mostly measure copying rather than allocation.
void Fill(const Player& p, pb::Player& m) {
    m.set_uid(p.uid);
    m.set_name(p.name);
    m.set_level(p.level);
    m.set_coin(p.coin);
    m.set_diamond(p.diamond);
    m.mutable_items()->Clear();
    for (const auto& item : p.items) {
        pb::Item* i = m.add_items();
        i->set_id(item.id);
        i->set_count(item.count);
        i->set_quality(item.quality);
        i->set_affix(item.affix);
    }
    m.mutable_heroes()->Clear();
    for (const auto& hero : p.heroes) {
        pb::Hero* h = m.add_heroes();
        h->set_id(hero.id);
        h->set_star(hero.star);
        h->set_hp(hero.hp);
        h->set_attack(hero.attack);
        h->set_defence(hero.defence);
        h->mutable_skills()->Assign(hero.skills.begin(), hero.skills.end());
        h->set_name(hero.name);
    }
    m.mutable_unlocked()->Assign(p.unlocked.begin(), p.unlocked.end());
}

// Maps a plain struct to its protobuf message. The primary template has no definition, so a shape
// without a specialisation fails to compile.
template <class Shape>
struct MessageOf;
template <>
struct MessageOf<Record> {
    using type = pb::Record;
};
template <>
struct MessageOf<Player> {
    using type = pb::Player;
};

template <class Shape>
void BM_ProtobufWrite(benchmark::State& state, bool fill) {
    const Shape value = Sample<Shape>();
    typename MessageOf<Shape>::type message;
    // Needed when fill is false, as the loop then serializes this content unchanged.
    Fill(value, message);
    std::vector<uint8_t> buffer(kBufferSize);
    size_t size = 0;
    for (auto _ : state) {
        if (fill) Fill(value, message);
        // Must precede the serialization, which relies on the sizes cached here and does not check
        // the array's bounds. Being inside the loop, the size computation counts towards the
        // figure.
        size = message.ByteSizeLong();
        message.SerializeWithCachedSizesToArray(buffer.data());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
// BENCHMARK registers functions taking only the state, so this wrapper and the next fix the fill
// flag.
template <class Shape>
void BM_ProtobufSerialize(benchmark::State& state) {
    BM_ProtobufWrite<Shape>(state, false);
}
template <class Shape>
void BM_ProtobufFillSerialize(benchmark::State& state) {
    BM_ProtobufWrite<Shape>(state, true);
}

template <class Shape>
void BM_ProtobufRead(benchmark::State& state) {
    typename MessageOf<Shape>::type source, target;
    Fill(Sample<Shape>(), source);
    const std::string bytes = source.SerializeAsString();
    for (auto _ : state) {
        // Parsing clears the target first, so repeated fields don't pile up, while memory it
        // already holds can be reused.
        target.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
        benchmark::DoNotOptimize(target);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Counterpart to the reused message: every pass creates a new one on the arena.
template <class Shape>
void BM_ProtobufArenaRead(benchmark::State& state) {
    typename MessageOf<Shape>::type source;
    Fill(Sample<Shape>(), source);
    const std::string bytes = source.SerializeAsString();
    google::protobuf::ArenaOptions options;
    options.start_block_size = kBufferSize;
    google::protobuf::Arena arena(options);
    for (auto _ : state) {
        auto* target = google::protobuf::Arena::CreateMessage<typename MessageOf<Shape>::type>(&arena);
        target->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
        benchmark::DoNotOptimize(target);
        // Ends the life of the target, so it comes after its last use; the cost of releasing is
        // timed too.
        arena.Reset();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Filters match parts of names: Record/write/protobuf also selects protobuf_fill unless it ends in
// $.
BENCHMARK(BM_ProtobufSerialize<Record>)->Name("Record/write/protobuf");
BENCHMARK(BM_ProtobufFillSerialize<Record>)->Name("Record/write/protobuf_fill");
BENCHMARK(BM_ProtobufRead<Record>)->Name("Record/read/protobuf");
BENCHMARK(BM_ProtobufArenaRead<Record>)->Name("Record/read/protobuf_arena");
BENCHMARK(BM_ProtobufSerialize<Player>)->Name("Graph/write/protobuf");
BENCHMARK(BM_ProtobufFillSerialize<Player>)->Name("Graph/write/protobuf_fill");
BENCHMARK(BM_ProtobufRead<Player>)->Name("Graph/read/protobuf");
BENCHMARK(BM_ProtobufArenaRead<Player>)->Name("Graph/read/protobuf_arena");

#endif  // TESSERA_HAVE_PROTOBUF

}  // namespace
