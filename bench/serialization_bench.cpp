// Segment writes and reads of a mixed record (integers, strings, floats, lists) against a plain memcpy
// of the same encoded bytes and, when msgpack-c is installed, against msgpack packing the same values
// (value_encoding_peers_bench holds the full peer comparison, protobuf included).
// Also the pool's take/return round trip and the packed variant.

#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/PeerShapes.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/Segment2.h"

namespace {

using Net::System::BufferPool;
using Net::System::NewByteArray;
using Net::System::Segment;
using Net::System::Segment2;
using Net::System::SegmentPtr;

using bench::ReadRecord;
using bench::Record;
using bench::WriteRecord;

// Each benchmark encodes or decodes the same default Record, so the rates can be compared across
// Segment, Segment2, the raw copy and msgpack. The templates take the segment type as S, which
// lets both variants run identical code through WriteRecord and ReadRecord. Throughput is
// iterations times the encoded size of one record, so a denser encoding shows fewer bytes per
// second at equal speed. The remaining benchmarks time the buffer pool, alone and around a write.
template <class S>
void BM_SegmentWrite(benchmark::State& state) {
    Record record;
    S segment(NewByteArray(4096), 0, 0, false);
    for (auto _ : state) {
        // Every pass has to write from the start: the byte count after the loop takes the final
        // Position() as the length of one record.
        segment.Init();
        WriteRecord(segment, record);
        benchmark::DoNotOptimize(segment.Buffer()->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * segment.Position());
}
BENCHMARK(BM_SegmentWrite<Segment>)->Name("SegmentWriteRecord");
BENCHMARK(BM_SegmentWrite<Segment2>)->Name("Segment2WriteRecord");

template <class S>
void BM_SegmentRead(benchmark::State& state) {
    Record source, target;
    S segment(NewByteArray(4096), 0, 0, false);
    WriteRecord(segment, source);
    // Read before the loop, while the position still marks the end of the written record.
    int32_t size = segment.Position();
    for (auto _ : state) {
        // Every pass decodes the same bytes, so the segment is reset before each read.
        segment.Flush(true);
        ReadRecord(segment, target);
        benchmark::DoNotOptimize(target);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_SegmentRead<Segment>)->Name("SegmentReadRecord");
BENCHMARK(BM_SegmentRead<Segment2>)->Name("Segment2ReadRecord");

// The floor: copying the already encoded bytes.
void BM_MemcpyRecord(benchmark::State& state) {
    Record record;
    Segment segment(NewByteArray(4096), 0, 0, false);
    WriteRecord(segment, record);
    auto size = static_cast<size_t>(segment.Position());
    std::vector<uint8_t> target(4096);
    for (auto _ : state) {
        std::memcpy(target.data(), segment.Buffer()->data(), size);
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler treat the copied bytes as observed, so it can't drop the memcpy as a
        // dead store.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_MemcpyRecord)->Name("MemcpyRecordBytes");

// The serializer's usual path: take a pooled segment, write, copy out, return.
void BM_PooledWriteAndCopyOut(benchmark::State& state) {
    Record record;
    for (auto _ : state) {
        SegmentPtr segment = BufferPool::Take();
        WriteRecord(*segment, record);
        // The vector is created inside the loop, so its allocation and release count towards the
        // cost.
        std::vector<uint8_t> bytes = segment->ToArray(true);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_PooledWriteAndCopyOut)->Name("PooledWriteRecordToArray");

void BM_PoolTakePush(benchmark::State& state) {
    for (auto _ : state) {
        SegmentPtr segment = BufferPool::Take();
        BufferPool::Push(segment);
    }
}
BENCHMARK(BM_PoolTakePush)->Name("PoolTakePush");
// The same loop on four threads at once; Take and Push are static, so the threads use the pool
// concurrently.
BENCHMARK(BM_PoolTakePush)->Name("PoolTakePush")->Threads(4);

#ifdef TESSERA_HAVE_MSGPACK

// Writes the fields back to back with no enclosing array or map. The order is the only thing that
// identifies a field, so BM_MsgpackUnpack must read in exactly this sequence.
void PackRecord(msgpack::packer<msgpack::sbuffer>& p, const Record& r) {
    p.pack(r.id);
    p.pack(r.level);
    p.pack(r.coin);
    p.pack(r.flags);
    p.pack(r.name);
    p.pack(r.note);
    p.pack(r.x);
    p.pack(r.y);
    p.pack(r.z);
    p.pack(r.power);
    p.pack(r.equipment);
    p.pack(r.tags);
}

void BM_MsgpackPack(benchmark::State& state) {
    Record record;
    msgpack::sbuffer buffer(4096);
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    for (auto _ : state) {
        // Drops the previous record but keeps the allocation. Without it the buffer would grow
        // with every pass, and buffer.size() below would cover all records instead of one.
        buffer.clear();
        PackRecord(packer, record);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_MsgpackPack)->Name("MsgpackPackRecord");

// The twelve values as twelve objects, decoded into one zone reused for every message.
void BM_MsgpackUnpack(benchmark::State& state) {
    Record source, target;
    msgpack::sbuffer buffer(4096);
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    PackRecord(packer, source);
    msgpack::zone zone(8192);
    for (auto _ : state) {
        // Releases what the previous pass decoded; otherwise the zone would keep growing over the
        // run. The target's strings and vectors own their data, so they outlive this.
        zone.clear();
        size_t offset = 0;
        // Each call decodes one object and moves offset past it, so the twelve calls walk the
        // buffer from 0 to its end.
        auto next = [&] { return msgpack::unpack(zone, buffer.data(), buffer.size(), offset); };
        target.id = next().as<int32_t>();
        target.level = next().as<int32_t>();
        target.coin = next().as<int64_t>();
        target.flags = next().as<uint32_t>();
        target.name = next().as<std::string>();
        target.note = next().as<std::string>();
        target.x = next().as<float>();
        target.y = next().as<float>();
        target.z = next().as<float>();
        target.power = next().as<double>();
        target.equipment = next().as<std::vector<int32_t>>();
        target.tags = next().as<std::vector<std::string>>();
        benchmark::DoNotOptimize(target);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_MsgpackUnpack)->Name("MsgpackUnpackRecord");

#endif  // TESSERA_HAVE_MSGPACK

}  // namespace
