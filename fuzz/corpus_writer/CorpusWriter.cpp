// Writes the seed corpora of the fuzz targets with the project's own writers:
//   fuzz_corpus_writer <folder>     (scripts/fuzz.sh --write-corpus passes fuzz/corpus)
// One subfolder per target (segment_fuzz: segment/), one file per seed; each seed starts with the control
// bytes its target documents. The output is committed; run it again after a writer changes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/EncryptHelper.h"
#include "framework/base/helpers/UnZipHelper.h"
#include "framework/client/channels/ChannelRecords.h"
#include "framework/client/core/ClientBase.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/client/kernel/QuillFrame.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/Segment2.h"
#include "framework/serialization/TypedFrame.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"
#include "game/data/records/DisplayRecords.h"
#include "game/data/records/UserinfoData.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace Net::Serialize;
using Net::Share::NetCmd;
using Net::Share::Operation;
using Net::Share::OperationList;
using platform::Boxed;

// Set once by main before a writer runs; Seed builds its output paths under it.
std::filesystem::path g_root;

// Writes one file, the control bytes directly followed by the payload with nothing between them,
// because a target takes its control bytes from the front and treats the rest as payload. The
// folder is made on demand. An existing file of the same name is truncated, so a rerun refreshes
// it, and two seeds of one target need different names or the later one replaces the earlier.
void Seed(const std::string& target, const std::string& name, const Bytes& control, const Bytes& payload) {
    const auto folder = g_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(control.data()), static_cast<std::streamsize>(control.size()));
    out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
}

// Gives the text's bytes as they stand, with no length in front and no terminator behind, for
// targets that read plain text.
Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

// Copies from the start of the buffer up to the current position, not the whole array: a 4096-byte
// array with 40 bytes written gives 40. The segment must therefore begin at offset 0 and still
// stand at the end of its last write.
Bytes Written(Net::System::Segment& segment) {
    return {segment.Buffer()->begin(), segment.Buffer()->begin() + segment.Position()};
}

// Copies the array into a seed's own bytes; a null array becomes an empty payload.
Bytes Of(const Net::System::ByteArray& array) {
    return array ? *array : Bytes{};
}

// Fills many fields with distinct values, so that swapped fields show in the bytes. The fractions
// (1.5, 3.25, 0.5) are exact in binary floating point. The object, frame and receive seeds share
// this sample.
Operation SampleOperation() {
    Operation op(7, "hero", Net::Vector3(1.5f, -2.0f, 3.25f), Net::Quaternion(0.0f, 0.5f, 0.0f, 0.5f));
    op.identity = 1001;
    op.uid = 42;
    op.index = 3;
    op.buffer = {1, 2, 3};
    // Two characters of three UTF-8 bytes each, so the byte length (6) differs from the character
    // count (2).
    op.name1 = "技能";
    return op;
}

// One call with arguments of different shapes: a number, non-ASCII text, a float, an array and,
// last, an empty Boxed for an argument without a value.
Net::Share::RPCModel SampleCall() {
    Net::Share::RPCModel model(NetCmd::CallRpc, "OnReward",
                               {Boxed::From(int32_t{286}), Boxed::From(std::string("金币")),
                                Boxed::From(2.5f), Boxed::From(std::vector<int32_t>{1, 2, 3}), Boxed()});
    // The constructor was given the method's name, so the number is set separately and the model
    // carries both.
    model.methodHash = 286;
    return model;
}

// Op bytes and values in the order the segment targets read them.
template <class S>
Bytes SegmentSeed(int variant) {
    // The array is fixed at 4096 bytes and the segment covers the whole of it, so a variant's
    // values have to fit in that. The same variants serve Segment and Segment2, whose targets
    // share the ReadOne operation table.
    auto array = Net::System::NewByteArray(4096);
    S s(array, 0, 4096, false);
    switch (variant) {
        // ReadOne takes the op byte modulo 48 and then reads one value, so byte and value must
        // agree: 3 reads a UInt32, 4 a UInt64, 8 a text, 2 a UInt16 and 1 a Boolean. A wrong op
        // byte would make the reader misread that value and lose its place in what follows.
        case 0:
            s.WriteByte(3);
            s.Write(uint32_t{123456});
            s.WriteByte(4);
            s.Write(uint64_t{0x0102030405060708});
            s.WriteByte(8);
            s.Write(std::string_view("hello 世界"));
            s.WriteByte(2);
            s.Write(uint16_t{65535});
            s.WriteByte(1);
            s.Write(true);
            break;
        // The array reads: op 14 takes an Int32 array, 21 a text array, 25 a set of Int32 and 10 a
        // byte array.
        case 1:
            s.WriteByte(14);
            s.Write(std::vector<int32_t>{1, -2, 300000});
            s.WriteByte(21);
            s.Write(std::vector<std::string>{"a", "", "工"});
            s.WriteByte(25);
            // Written as a plain list but read by op 25 into a std::set<int32_t>, so the repeated
            // 5 gives the reader a duplicate to handle.
            s.Write(std::vector<int32_t>{5, 5, 6});
            s.WriteByte(10);
            s.Write(std::vector<uint8_t>{9, 8, 7});
            break;
        default:
            s.WriteByte(5);
            s.Write(platform::DateTime(638000000000000000LL));
            s.WriteByte(7);
            s.Write(platform::Decimal(12345));
            // Op 29 reads a further byte as the type code, modulo 19, before the value, so the
            // code has to sit between the op byte and the 3.5.
            s.WriteByte(29);
            s.WriteByte(static_cast<uint8_t>(platform::TypeCode::Double));
            s.Write(3.5);
            // Same layout as op 29, but the type code names the element type of the array that
            // follows.
            s.WriteByte(30);
            s.WriteByte(static_cast<uint8_t>(platform::TypeCode::Int16));
            s.Write(std::vector<int16_t>{-1, 2});
            break;
    }
    // Comes before Written, which takes the buffer and the position as they are at that moment.
    s.Flush(false);
    return Written(s);
}

// A raw packet record ('J') or a call record ('D') as the send path writes it.
Bytes Record(uint8_t marker, uint8_t cmd, const Bytes& payload) {
    // The 16 spare bytes cover the head: marker, command and the value-encoded length, which is a
    // count byte and at most 4 bytes, so 7 at the most. A 3-byte payload has the head marker,
    // command, 1, 3; an empty one has marker, command, 0.
    auto array = Net::System::NewByteArray(payload.size() + 16);
    Net::System::Segment s(array, 0, static_cast<int32_t>(array->size()), false);
    s.Write(marker);
    s.Write(cmd);
    s.Write(static_cast<uint32_t>(payload.size()));
    s.Write(payload.data(), static_cast<int32_t>(payload.size()));
    return Written(s);
}

// Puts the parts end to end without separators, so a reader can split them again only if the parts
// carry their own lengths, as records and TCP frames do.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

void WriteSegmentSeeds() {
    // Covers the two numbered variants and the default one of SegmentSeed. Control byte 0 leaves
    // bit 0 clear, so ReadSegment gets the payload in an array of exactly its size.
    for (int v = 0; v < 3; ++v) {
        Seed("segment", "values-" + std::to_string(v), {0}, SegmentSeed<Net::System::Segment>(v));
        Seed("segment2", "values-" + std::to_string(v), {0}, SegmentSeed<Net::System::Segment2>(v));
    }
}

// Op bytes and values in the order segment_in_place_fuzz reads them (op mod 6: text, text view, Int32
// list, Int64 list, byte list, text list).
void WriteSegmentInPlaceSeeds() {
    auto array = Net::System::NewByteArray(4096);
    Net::System::Segment s(array, 0, 4096, false);
    s.WriteByte(0);
    s.Write(std::string_view("玩家Ashgrove"));
    s.WriteByte(1);
    s.Write(std::string_view("daily sign-in reward collected"));
    s.WriteByte(2);
    // The numbers differ in width: 7 fits in one byte, 65536 needs three, and 0 and -1 are the
    // edge values.
    s.Write(std::vector<int32_t>{10001, 0, -1, 65536, 7});
    s.WriteByte(3);
    s.Write(std::vector<int64_t>{98765432100LL, 0, -5});
    s.WriteByte(4);
    s.Write(std::vector<uint8_t>{9, 8, 7});
    s.WriteByte(5);
    s.Write(std::vector<std::string>{"boss", "", "英雄1"});
    // The stream ends on an empty text, so the last read has a length but no characters behind it.
    s.WriteByte(0);
    s.Write(std::string_view(""));
    Seed("segment_in_place", "values-0", {0}, Written(s));
    // Same bytes as the seed above; the control byte is the one difference between the two files.
    Seed("segment_in_place", "values-large", {1}, Written(s));
}

// Writes each sample in three encodings, told apart by the first control byte: 0 for the binary
// form, 2 for the tagged one and 4 for the binder one. Four samples give twelve seeds.
void WriteObjectSeeds() {
    const Operation op = SampleOperation();
    const OperationList list(17, {op, Operation(NetCmd::OtherCmd, 5), op});
    const Boxed ops = Boxed::From(std::vector<Operation>{op, Operation(3, "b")});
    const std::vector<std::pair<std::string, Boxed>> values = {
        {"operation", Boxed::From(op)},
        {"operations", ops},
        {"list", Boxed::From(list)},
        {"ints", Boxed::From(std::vector<int32_t>{1, 2, 3})},
    };
    for (const auto& [name, value] : values) {
        // The untagged form is paired with a type index, which travels in the control bytes, low
        // byte first: index 258 becomes 2, 1. The tagged seeds below leave those two bytes at
        // zero.
        const uint16_t index = NetConvertBinary::TypeToIndex(value.Type());
        auto written = NetConvertBinary::SerializeObject(value, false, false);
        Seed("object_encoding", "binary-" + name,
             {0, static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8)}, written->ToArray());
        // Returned to the pool after Seed has written the file; returned earlier, the segment
        // could be handed out and overwritten while its bytes are still needed.
        Net::System::BufferPool::Push(written);
        auto tagged = NetConvertBinary::Serialize(value, false, false);
        Seed("object_encoding", "tagged-" + name, {2, 0, 0}, tagged->ToArray());
        Net::System::BufferPool::Push(tagged);
        // Looked up again instead of reusing `index`, because NetConvertFast2 keeps its own type
        // table and its number for a type need not match the binary serializer's.
        const uint16_t index2 = NetConvertFast2::TypeToIndex(value.Type());
        auto binder = NetConvertFast2::SerializeObject(value);
        Seed("object_encoding", "binder-" + name,
             {4, static_cast<uint8_t>(index2), static_cast<uint8_t>(index2 >> 8)}, binder->ToArray());
        Net::System::BufferPool::Push(binder);
    }
}

void WriteFrameSeeds() {
    // The frame form sits above bit 0 of the control byte, so forms 0 to 4 give the control values
    // 0, 2, 4, 6 and 8. The first four seeds carry the same call, which makes their encodings
    // comparable.
    const auto model = SampleCall();
    Seed("rpc_frame", "type-name", {0 << 1}, Of(NetConvert::Serialize(model)));
    Seed("rpc_frame", "type-index", {1 << 1}, Of(NetConvertBinary::SerializeModel(model)));
    Seed("rpc_frame", "named-call", {2 << 1}, Of(NetConvertBinary::Serialize(model.func, model.pars)));
    Seed("rpc_frame", "type-code", {3 << 1}, Of(NetConvertFast::Serialize(model)));
    // The binder frame has a call of its own, with a whole Operation as an argument, so a
    // registered class is nested in the frame beside plain values.
    Net::Share::RPCModel binderModel(
        NetCmd::CallRpc, "OnMove",
        {Boxed::From(int32_t{5}), Boxed::From(std::string("x")), Boxed::From(SampleOperation())});
    Seed("rpc_frame", "binder", {4 << 1}, NetConvertFast2::SerializeModel(binderModel));
}

// typed_frame_fuzz: one frame of each call shape it reads, in the type-name (control bit 1 clear) and
// the binder form; control bits 2-3 pick the shape.
void WriteTypedFrameSeeds() {
    // Two forms times four shapes make eight seeds. The form is part of the file name, so the two
    // rounds do not overwrite each other.
    for (const bool binder : {false, true}) {
        const std::string form = binder ? "binder-" : "type-name-";
        // Shift binds tighter than `|`, so the shape lands in bits 2-3 and the form in bit 1:
        // shape 3 in the binder form is 2 | 12 = 14.
        const auto control = [binder](uint8_t shape) {
            return Bytes{static_cast<uint8_t>((binder ? 2 : 0) | shape << 2)};
        };
        // Takes a fresh 1024-byte segment per frame, so Written starts at offset 0 and returns
        // just that frame. The name is empty and the call is identified by the number 286.
        const auto write = [binder](auto&&... args) {
            Net::System::Segment segment(Net::System::NewByteArray(1024), false);
            if (binder) {
                TypedFrame::WriteBinder(segment, "", 286, args...);
            } else {
                TypedFrame::WriteTypeName(segment, "", 286, args...);
            }
            return Written(segment);
        };
        Seed("typed_frame", form + "login", control(0),
             write(std::string("c2f3e1d0-9b8a-4c7d-8e6f-5a4b3c2d1e0f"), std::string("1.0.12"), int32_t{5},
                   int64_t{1234567890123}, 3.5f));
        Seed("typed_frame", form + "number-text", control(1), write(int32_t{-3}, std::string("玩家")));
        // The shifted values have only their top bit set, so they need the full 4 and 8 bytes and
        // would turn negative if read as signed.
        Seed("typed_frame", form + "every-kind", control(2),
             write(true, uint8_t{7}, int8_t{-7}, int16_t{-300}, uint16_t{300}, char16_t{0x4E2D},
                   uint32_t{1} << 31, uint64_t{1} << 63, 2.5, platform::DateTime(638000000000000000LL),
                   platform::Decimal(-12345)));
        Seed("typed_frame", form + "no-arguments", control(3), write());
    }
}

// The common body of the datagram, UDP client, raw TCP and raw server seeds: one call record and
// four raw records, among them an operation list and a heartbeat with an empty payload. As the
// records lie end to end, a wrong length in one shifts the ones after it.
Bytes ReceiveRecords() {
    const auto call = Of(NetConvert::Serialize(SampleCall()));
    auto list = NetConvertFast2::SerializeObject(OperationList(3, {SampleOperation()}));
    const Bytes ops = list->ToArray();
    // `ops` already holds the bytes, so the segment can go back to the pool before the records are
    // joined.
    Net::System::BufferPool::Push(list);
    return Join({Record('D', NetCmd::CallRpc, call), Record('J', NetCmd::OtherCmd, {1, 2, 3}),
                 Record('J', NetCmd::OperationSync, ops), Record('J', NetCmd::SendHeartbeat, {}),
                 Record('J', NetCmd::QueueUp, {1, 9, 1, 2})});
}

void WriteReceiveSeeds() {
    // Both seeds leave zeros where the head belongs, 1 byte without MD5 and 17 with it, so that
    // the records start at the right offset once the target fills the head in. Bit 0 of the
    // control byte tells the two apart.
    const Bytes records = ReceiveRecords();
    // Checksum head: the target writes the checksum into byte 0 (control bit 1).
    Seed("datagram_receive", "records", {2}, Join({{0}, records}));
    // MD5 head: 16 digest bytes and the checksum byte, written by the target.
    Seed("datagram_receive", "records-md5", {3}, Join({Bytes(17, 0), records}));
}

// udp_client_receive: the receive records as one kernel package cut into frames of 64 bytes (mode 2),
// sent last frame first, then the same records as a plain datagram.
void WriteUdpClientSeeds() {
    const Bytes package = ReceiveRecords();
    const auto total = static_cast<uint32_t>(package.size());
    Bytes listed;
    // The test compares k before lowering it, so the body sees count - 1 down to 0 and the
    // unsigned counter is not used after it wraps. With 3 frames the order is 2, 1, 0.
    for (uint32_t k = Net::Share::QuillFrame::FrameCount(total, 64); k-- > 0;) {
        const uint32_t at = k * 64;
        // The last frame is cut to what is left: with 150 bytes in total, frame 2 starts at 128
        // and holds 22 bytes, while frames 0 and 1 hold 64.
        const auto length = static_cast<int32_t>(std::min<uint32_t>(64, total - at));
        const Bytes frame = Of(Net::Share::QuillFrame::EncodeFrame(0, k, total, package.data() + at, length));
        // An entry is a control byte, a 16-bit length with the low byte first, and the frame: 300
        // bytes would be listed as 0, 44, 1. The length is that of the encoded frame, not of the
        // package bytes inside it.
        listed.push_back(0);
        listed.push_back(static_cast<uint8_t>(frame.size()));
        listed.push_back(static_cast<uint8_t>(frame.size() >> 8));
        listed.insert(listed.end(), frame.begin(), frame.end());
    }
    Seed("udp_client_receive", "package", {2}, listed);
    Seed("udp_client_receive", "package-md5", {3}, listed);
    // A single entry with control byte 1 instead of 0 carries the records unframed. Its length
    // field has 16 bits, so the package must stay below 65536 bytes.
    Seed("udp_client_receive", "datagram", {6},
         Join({{1, static_cast<uint8_t>(package.size()), static_cast<uint8_t>(package.size() >> 8)},
               package}));
}

// Built-mode records of the stream targets (control, length, payload); frames begin at control bit 6.
Bytes ListedRecords(uint8_t size) {
    // Makes four records of `size` bytes each. The third has bit 6 set, so records 0 and 1 form
    // one frame and 2 and 3 the next. Byte k of record i is i * 10 + k, so with size 5 record 2
    // holds 20 to 24; up to size 10 no value repeats, which makes a misplaced byte visible.
    Bytes listed;
    for (int i = 0; i < 4; ++i) {
        listed.push_back(static_cast<uint8_t>(i == 2 ? 0x40 : 0x00));
        listed.push_back(size);
        for (int k = 0; k < size; ++k) listed.push_back(static_cast<uint8_t>(i * 10 + k));
    }
    return listed;
}

// One whole TCP frame around `body`.
Bytes TcpFrame(const Bytes& body) {
    // The layout of AppendTcpFrame without MD5: a 300-byte body gives 44, 1, 0, 0, the checksum
    // and then the body.
    const auto length = static_cast<uint32_t>(body.size());
    Bytes stream{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                 static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    // Computed while the stream holds just the four length bytes, because the checksum covers the
    // length and not the body.
    stream.push_back(Net::Helper::CRCHelper::CRC8(stream.data(), 0, 4));
    stream.insert(stream.end(), body.begin(), body.end());
    return stream;
}

void WriteStreamSeeds() {
    // The built seeds hand over a record list from which the target makes the frames; the raw seed
    // below already is a framed stream. Control values 4 and 5 differ in bit 0, which goes with
    // MD5.
    const Bytes listed = ListedRecords(5);
    Seed("tcp_stream", "built", {4, 0, 3, 2, 7, 1}, listed);
    Seed("tcp_stream", "built-md5", {5, 0, 1, 9}, listed);
    // Raw mode: one whole frame around the receive records.
    const Bytes stream = TcpFrame(ReceiveRecords());
    // The same frame twice in a row, so the reader must use the first frame's length to find where
    // the second begins.
    Seed("tcp_stream", "raw", {0, 0, 2, 3, 40}, Join({stream, stream}));
}

void WriteServerReceiveSeeds() {
    // In the first control byte, bit 0 goes with MD5, bit 1 with TCP, bit 2 with built records and
    // bit 3 with raw bytes: built TCP with MD5 is 4 + 2 + 1 = 7 and raw TCP is 8 + 2 = 10. The
    // budget seed adds bit 4, giving 26.
    const Bytes listed = ListedRecords(6);
    Seed("server_receive", "built-tcp", {6, 0, 0, 2, 7, 200}, listed);
    Seed("server_receive", "built-tcp-md5", {7, 0, 0, 1, 9}, listed);
    Seed("server_receive", "built-datagrams", {4, 0, 0, 0, 1}, listed);
    // Raw mode: a whole frame, and a datagram with its checksum, around the receive records.
    const Bytes body = ReceiveRecords();
    const Bytes stream = TcpFrame(body);
    Seed("server_receive", "raw-tcp", {10, 0, 0, 2, 3, 40}, Join({stream, stream}));
    Seed("server_receive", "raw-tcp-budget", {26, 20, 30, 0, 7}, Join({stream, stream}));
    // A datagram's checksum covers the whole body and stands in front of it, unlike a TCP frame's,
    // which covers the four length bytes. It is computed here because raw mode takes the bytes as
    // given.
    const uint8_t check = Net::Helper::CRCHelper::CRC8(body.data(), 0, static_cast<int32_t>(body.size()));
    Seed("server_receive", "raw-datagram", {8, 0, 0, 0, 255}, Join({{check}, body}));
}

void WriteHelperSeeds() {
    const Bytes text = Text("useMemoryStream=True#x\nbaseCapacity=4096#y\nmainThreadTick=False#z\n");
    Seed("gzip", "text", {0, 0, 0}, Net::Share::UnZipHelper::Compress(text));
    // Two compressed blocks end to end, with control byte 1. The second expands to 5000 equal
    // bytes, so its output is far larger than its input.
    Seed(
        "gzip", "twice", {1, 0, 0},
        Join({Net::Share::UnZipHelper::Compress(text), Net::Share::UnZipHelper::Compress(Bytes(5000, 'a'))}));
    // Type names in .NET notation: a plain type, an array, and generics with the argument count
    // after the backtick. The last one nests a dictionary in a list, so its brackets must be
    // matched by depth.
    const std::vector<std::string> names = {
        "System.Int32",
        "Net.Share.Operation[]",
        "System.Collections.Generic.List`1[System.String]",
        "System.Collections.Generic.Dictionary`2[System.Int32,System.String]",
        "System.Collections.Generic.List`1[System.Collections.Generic.Dictionary`2[System.Int32,System.Int32]"
        "]",
    };
    // Each of the five names is written once for each of three modes, 15 seeds in all; name-4-2 is
    // the nested generic in mode 2.
    for (size_t i = 0; i < names.size(); ++i)
        for (uint8_t mode = 0; mode < 3; ++mode)
            Seed("type_lookup", "name-" + std::to_string(i) + "-" + std::to_string(mode), {mode},
                 Text(names[i]));
    // The fourth control byte equals the number of control bytes behind it: 3 for x, y, z here and
    // 2 for a, b in the next seed. The two must be changed together, or characters would slip into
    // the text or out of it.
    Seed("text_helpers", "brackets", {']', 0, 1, 3, 'x', 'y', 'z'},
         Text("List`1[Dictionary`2[a,b]] xy 坏人 a]b"));
    Seed("text_helpers", "words", {'y', 0, 0, 2, 'a', 'b'}, Text("x...y ab 坏 人 xyz"));
    Seed("settings_files", "network-config", {0},
         Text("useMemoryStream=True#使用运行内存作为缓冲区? 否则使用文件流作为缓冲区\n"
              "baseCapacity=1024#当客户端连接时分配的初始缓冲区大小\n"
              "mainThreadTick=False#在主线程处理所有网络功能? 否则会在多线程进行\n"));
    // Departs from the plain layout above with a capital first letter, spaces around the equals
    // sign and a lone brace line between two settings.
    Seed("settings_files", "network-config-stop", {0},
         Text("BaseCapacity = 2048 # c\n{\nmainThreadTick=1\n"));
    // Laid out as Linux lists its TCP sockets, with ports in hexadecimal: 1F90 is 8080 and C350 is
    // 50000. The first row is a listening socket (state 0A); the second is an established
    // connection (01) whose remote port is the first row's local one.
    Seed("net_port_table", "tcp", {1},
         Text("  sl  local_address rem_address   st tx_queue rx_queue\n"
              "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000\n"
              "   1: 0100007F:C350 0100007F:1F90 01 00000000:00000000\n"));
    // The IPv6 table has addresses of 32 hexadecimal digits instead of 8, so a reader cannot rely
    // on a fixed column for the port (14E9, which is 5353).
    Seed("net_port_table", "udp6", {0},
         Text("  sl  local_address rem_address   st\n"
              "  11: 00000000000000000000000001000000:14E9 00000000000000000000000000000000:0000 07\n"));
    // The second entry has no FilePath, so the reader meets a missing field. Control byte 1
    // separates this JSON from the configuration texts, which use 0.
    Seed("settings_files", "source-points", {1},
         Text(R"({"Game.Global.OnLogin":{"FilePath":"Global.cs","StartLine":42},"A.B":{"StartLine":1}})"));
}

// Side-channel payloads (side_channel_records: a reader byte first) and file-transfer record lists
// (file_transfer: control byte, length byte, payload per record).
void WriteChannelSeeds() {
    using namespace Net::Client::Channels;
    const Bytes chunk{1, 2, 3, 4, 5};
    // The announced size, 5, equals the chunk's length, so this one chunk is the whole file.
    const Bytes whole = WriteFileChunk(7, 5, "a.bin", chunk);
    // Two 4-byte chunks with the same id and name make up the announced 8 bytes, so the file is
    // complete only after the second. The name climbs with `../` and contains a backslash, which
    // exercises the rule that nothing lands outside the download folder.
    const Bytes first = WriteFileChunk(8, 8, "../up\\b.txt", Bytes{1, 2, 3, 4});
    const Bytes second = WriteFileChunk(8, 8, "../up\\b.txt", Bytes{5, 6, 7, 8});
    Seed("side_channel_records", "file-chunk", {0}, whole);
    Seed("side_channel_records", "file-chunk-empty", {0}, WriteFileChunk(1, 0, "", {}));
    Seed("side_channel_records", "download", {1}, WriteDownload(300));
    Seed("side_channel_records", "p2p", {2}, WriteP2PReply(0x0100007F, 9543));
    const auto tick = WritePingTick(0x12345678);
    Seed("side_channel_records", "ping", {3}, Bytes(tick.begin(), tick.end()));
    // A zero byte after each character is how UTF-16 little-endian lays out ASCII text.
    Seed("side_channel_records", "lan-reply", {4}, Bytes{'1', 0, '2', 0, '7', 0, '.', 0, '0', 0});
    // The length is a single byte, so a payload must stay below 256 bytes; the chunks used here
    // are far smaller.
    const auto record = [](uint8_t control, const Bytes& payload) {
        Bytes out{control, static_cast<uint8_t>(payload.size())};
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    };
    // No separate control bytes: the file is a plain list of records, and each record begins with
    // its own control byte.
    Seed("file_transfer", "one-chunk", {}, record(0, whole));
    Bytes two = record(0, first);
    const Bytes rest = record(0, second);
    two.insert(two.end(), rest.begin(), rest.end());
    Seed("file_transfer", "two-chunks", {}, two);
    // Ends the transfer halfway: 4 of the 8 bytes arrive, then a record with control byte 2
    // follows where the second chunk would be.
    Bytes closed = record(0, first);
    const Bytes again = record(2, WriteDownload(8));
    closed.insert(closed.end(), again.begin(), again.end());
    Seed("file_transfer", "closed-midway", {}, closed);
}

void WriteWrapperSeeds() {
    // Packs several arguments into a model with neither name nor number, since the operation's
    // index fields already pick the member. Members that take one value use the `value` form below
    // instead.
    auto call = [](std::vector<Boxed> pars) {
        Net::Share::RPCModel model;
        model.pars = std::move(pars);
        return NetConvertFast2::SerializeModel(model);
    };
    auto value = [](const Boxed& boxed) { return NetConvertFast2::SerializeObject(boxed)->ToArray(true); };
    // Control bytes: component id, member id (16-bit little-endian), own user id flag.
    Seed("component_wrapper", "animator-speed", {0, 9, 0, 0}, value(2.5f));
    // The same payload as the seed before, but with the last control byte set the target uses the
    // receiving client's own user id, 10000, instead of 10001.
    Seed("component_wrapper", "animator-speed-own", {0, 9, 0, 1}, value(2.5f));
    Seed("component_wrapper", "animator-trigger", {0, 48, 0, 0}, call({std::string("Jump")}));
    Seed("component_wrapper", "animator-cross-fade", {0, 112, 0, 0},
         call({std::string("Run"), 0.2f, 0, 0.0f, 0.5f}));
    Seed("component_wrapper", "animator-vacant", {0, 19, 0, 0}, value(1.0f));
    Seed("component_wrapper", "legacy-play-default", {1, 10, 0, 0}, {0});
    // Idle is the clip the fuzz target gives its object, so the call names something that exists.
    Seed("component_wrapper", "legacy-remove-clip", {1, 39, 0, 0}, call({std::string("Idle")}));
    Seed("component_wrapper", "legacy-queued-short", {1, 30, 0, 0}, call({std::string("Idle"), 0.5f}));
    Seed("component_wrapper", "camera-oblique", {2, 39, 0, 0}, call({platform::Vector4{0, 0, 1, -1}}));
    Seed("component_wrapper", "camera-rect", {2, 31, 0, 0}, value(platform::Rect{0, 0, 0.5f, 1}));
    Seed("component_wrapper", "image-fade", {3, 52, 0, 0},
         call({platform::Color{1, 0, 0, 1}, 0.5f, true, false, true}));
    Seed("component_wrapper", "image-native-size", {3, 22, 0, 0}, {0});
    Seed("component_wrapper", "object-name", {4, 4, 0, 0}, value(std::string("Renamed")));
    Seed("component_wrapper", "object-broadcast", {4, 21, 0, 0}, call({std::string("Cheer")}));
    Seed("component_wrapper", "object-send-with", {4, 11, 0, 0}, call({std::string("Cheer"), 1}));
    Seed("component_wrapper", "light-colour", {5, 5, 0, 0}, value(platform::Color{1, 0.5f, 0, 1}));
    Seed("component_wrapper", "light-vacant", {5, 23, 0, 0}, value(1.0f));
    // Asset references by name (the fuzz target registers one asset of these kinds).
    auto name = [](const std::string& text) {
        // Writes the asset's name alone. The count is set to the position first, so that the
        // segment's length matches what was written.
        auto segment = Net::System::BufferPool::Take();
        segment->Write(text);
        segment->SetCount(segment->Position());
        return segment->ToArray(true, true);
    };
    // Shield is the sprite the target registers, so this name resolves. The cookie seed below asks
    // for Door while the registered texture is Window, which takes the unknown-name path.
    Seed("component_wrapper", "image-sprite", {3, 1, 0, 0}, name("Shield"));
    Seed("component_wrapper", "light-cookie-unknown", {5, 29, 0, 0}, name("Door"));
    Seed("component_wrapper", "legacy-clip", {1, 1, 0, 0}, name("Idle"));
}

// The previous user id a stream client sends first: 0, a user id, the widest one, and a request with
// the next bytes behind it.
void WriteIdentifySeeds() {
    // The ids span the request's lengths: 0 needs no bytes after the count, 10000 is sent as 2,
    // 16, 39, and 0xFFFFFFFF uses the full 4 bytes that a request may have.
    const struct {
        const char* name;
        uint32_t userID;
        uint8_t control;
    } seeds[] = {{"first", 0, 0}, {"resume", 10000, 1}, {"other", 10001, 1}, {"widest", 0xFFFFFFFF, 0}};
    for (const auto& seed : seeds) {
        // 16 bytes are ample: the widest request takes 5, and the trailing seed adds one more.
        auto segment = Net::System::BufferPool::Take(16);
        segment->Write(seed.userID);
        Seed("identify_request", seed.name, {seed.control}, Written(*segment));
        Net::System::BufferPool::Push(segment);
    }
    auto segment = Net::System::BufferPool::Take(16);
    segment->Write(uint32_t{10000});
    // The first byte of a raw record right behind the request. It does not belong to the request
    // and has to be left for the frame reader.
    segment->Write(uint8_t{'J'});
    Seed("identify_request", "trailing", {1}, Written(*segment));
    Net::System::BufferPool::Push(segment);
}

// game_reply_values_fuzz: replies and pushes with the game's records, one seed per value kind.
void WriteGameReplySeeds() {
    // Has to come before the first seed: main registers the shared message types, and the game's
    // records need their own registration to be serialized.
    game::RegisterDisplayRecordTypes();
    // Addresses the call by the number 299 instead of a name and writes it in the type-name form.
    const auto seed = [](const std::string& name, std::vector<Boxed> pars) {
        Net::Share::RPCModel model(NetCmd::CallRpc, uint16_t{299}, std::move(pars));
        Seed("game_reply_values", name, {0}, Of(NetConvert::Serialize(model)));
    };
    game::GoodInfoList goods;
    goods.push_back(std::make_shared<game::GoodInfo>(game::GoodInfo{3, true}));
    // A null element, so that the list reader also meets a missing record between or after real
    // ones.
    goods.push_back(nullptr);
    seed("goods", {Boxed::From(int32_t{0}), Boxed::From(std::move(goods))});
    seed("chat", {Boxed::From(std::make_shared<game::ChatInfo>(game::ChatInfo{10001, "nick", "hello"}))});
    auto piece = std::make_shared<Ashgrove::EquipData>();
    piece->SetId(7);
    piece->SetEquip_attribute("[{\"type\":7,\"Num\":20}]");
    game::EquipRankMap equips;
    equips.Add(1, std::make_shared<game::EquipRank>(game::EquipRank{10002, "n", piece}));
    game::LevelRankMap levels;
    levels.Add(1, std::make_shared<game::LevelRank>(game::LevelRank{10001, "m", 35}));
    game::UnderGroundRankMap tiers;
    tiers.Add(2, std::make_shared<game::UnderGroundRank>(game::UnderGroundRank{10003, "", 12}));
    // The three maps go into one reply, each with its own record type, and are moved, so they are
    // empty afterwards.
    seed("ranks", {Boxed::From(int32_t{0}), Boxed::From(std::move(levels)), Boxed::From(std::move(equips)),
                   Boxed::From(std::move(tiers))});
    auto player = std::make_shared<Ashgrove::UserinfoData>();
    player->SetUid(10001);
    player->SetCoin(500);
    auto role = std::make_shared<Ashgrove::RoleData>();
    role->SetRid(7);
    role->SetSkills("[3,1,0]");
    // The role is stored under 7, the id it carries itself, and the worn items below use the same
    // key, which ties the two maps together.
    player->roles_data.Add(7, role);
    player->equips_data_role_wear.Add(7,
                                      Ashgrove::UserinfoData::WornItems(Ashgrove::UserinfoData::kWornSlots));
    seed("login", {Boxed::From(int32_t{0}), Boxed::From(player)});
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted; otherwise the program ends with code 2 before it creates a
    // folder or file.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    // The registrations must precede the writers, which look up type indexes and serialize
    // registered types. The order is the one RegisterFramework uses for the fuzz targets.
    Net::Share::RegisterShareTypes();
    NetConvertBinary::Init();
    NetConvertFast::Init();
    NetConvertFast2::Init();
    WriteSegmentSeeds();
    WriteSegmentInPlaceSeeds();
    WriteObjectSeeds();
    WriteFrameSeeds();
    WriteTypedFrameSeeds();
    WriteReceiveSeeds();
    WriteUdpClientSeeds();
    WriteStreamSeeds();
    WriteServerReceiveSeeds();
    WriteHelperSeeds();
    WriteChannelSeeds();
    WriteWrapperSeeds();
    WriteIdentifySeeds();
    // Runs last and registers the game's record types itself, so the writers above work with just
    // the types registered at the top of main.
    WriteGameReplySeeds();
    return 0;
}
