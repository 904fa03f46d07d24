#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/serialization/share/Operation.h"
#include "framework/serialization/binding/NetMathBinds.h"
#include "framework/serialization/binding/RecordBind.h"

// Binders of the operation records: the byte layout of every operation-sync batch (command 19) that
// client and server exchange through NetConvertFast2. Both peers rely on these exact bytes. Stateless;
// any thread, each on its own segment.
//
// An empty buffer or operation array is the C++ form of both the platform's null and its empty array:
// it is written as absent (so a default record stays 00 00 / 00), and a present-but-empty one read
// from a peer comes back empty.
namespace Binding {

// Net.Share.Operation: presence bytes A then B.
//   A: cmd 0x01, cmd1 0x02, cmd2 0x04 (raw bytes), name 0x08 (string), position 0x10 (Net.Vector3
//      record, when its squared length is 0.03 or more), rotation 0x20 (Net.Quaternion record, when any
//      component is not 0), direction 0x40 (as position), identity 0x80;
//   B: uid 0x01, index 0x02, index1 0x04, index2 0x08, index3 0x10 (count-prefixed integers),
//      buffer 0x20 (length, then the bytes), name1 0x40, name2 0x80 (strings).
struct NetShareOperationBind final : Net::Serialize::ISerialize<Net::Share::Operation> {
    void Write(const Net::Share::Operation& value, Net::System::Segment& stream) override {
        int32_t at = detail::BeginRecord(stream, 2);
        uint8_t bitsA = 0;
        uint8_t bitsB = 0;
        if (value.cmd != 0) {
            bitsA |= 0x01;
            stream.WriteByte(value.cmd);
        }
        if (value.cmd1 != 0) {
            bitsA |= 0x02;
            stream.WriteByte(value.cmd1);
        }
        if (value.cmd2 != 0) {
            bitsA |= 0x04;
            stream.WriteByte(value.cmd2);
        }
        if (!value.name.empty()) {
            bitsA |= 0x08;
            stream.Write(value.name);
        }
        // The vector's tolerant inequality: a vector shorter than the threshold is not carried.
        if (value.position != Net::Vector3()) {
            bitsA |= 0x10;
            NetVector3Bind().Write(value.position, stream);
        }
        if (value.rotation != Net::Quaternion()) {
            bitsA |= 0x20;
            NetQuaternionBind().Write(value.rotation, stream);
        }
        if (value.direction != Net::Vector3()) {
            bitsA |= 0x40;
            NetVector3Bind().Write(value.direction, stream);
        }
        if (value.identity != 0) {
            bitsA |= 0x80;
            stream.Write(value.identity);
        }
        if (value.uid != 0) {
            bitsB |= 0x01;
            stream.Write(value.uid);
        }
        if (value.index != 0) {
            bitsB |= 0x02;
            stream.Write(value.index);
        }
        if (value.index1 != 0) {
            bitsB |= 0x04;
            stream.Write(value.index1);
        }
        if (value.index2 != 0) {
            bitsB |= 0x08;
            stream.Write(value.index2);
        }
        if (value.index3 != 0) {
            bitsB |= 0x10;
            stream.Write(value.index3);
        }
        if (!value.buffer.empty()) {
            bitsB |= 0x20;
            stream.Write(value.buffer, true);
        }
        if (!value.name1.empty()) {
            bitsB |= 0x40;
            stream.Write(value.name1);
        }
        if (!value.name2.empty()) {
            bitsB |= 0x80;
            stream.Write(value.name2);
        }
        detail::EndRecord(stream, at, bitsA, bitsB);
    }

    Net::Share::Operation Read(Net::System::Segment& stream) override {
        Net::Share::Operation value;
        uint8_t bitsA = stream.ReadByte();
        uint8_t bitsB = stream.ReadByte();
        if ((bitsA & 0x01) != 0) value.cmd = stream.ReadByte();
        if ((bitsA & 0x02) != 0) value.cmd1 = stream.ReadByte();
        if ((bitsA & 0x04) != 0) value.cmd2 = stream.ReadByte();
        if ((bitsA & 0x08) != 0) value.name = stream.ReadString();
        if ((bitsA & 0x10) != 0) value.position = NetVector3Bind().Read(stream);
        if ((bitsA & 0x20) != 0) value.rotation = NetQuaternionBind().Read(stream);
        if ((bitsA & 0x40) != 0) value.direction = NetVector3Bind().Read(stream);
        if ((bitsA & 0x80) != 0) value.identity = stream.ReadInt32();
        if ((bitsB & 0x01) != 0) value.uid = stream.ReadInt32();
        if ((bitsB & 0x02) != 0) value.index = stream.ReadInt32();
        if ((bitsB & 0x04) != 0) value.index1 = stream.ReadInt32();
        if ((bitsB & 0x08) != 0) value.index2 = stream.ReadInt32();
        if ((bitsB & 0x10) != 0) value.index3 = stream.ReadInt32();
        if ((bitsB & 0x20) != 0) value.buffer = stream.ReadByteArray();
        if ((bitsB & 0x40) != 0) value.name1 = stream.ReadString();
        if ((bitsB & 0x80) != 0) value.name2 = stream.ReadString();
        return value;
    }

    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<Net::Share::Operation>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct NetShareOperationArrayBind final
    : detail::RecordArrayBind<Net::Share::Operation, NetShareOperationBind, 2> {};
struct NetShareOperationGenericBind final
    : detail::RecordGenericBind<Net::Share::Operation, NetShareOperationBind, 2> {};

// Net.Share.OperationList: one presence byte; frame 0x01 (count-prefixed unsigned), operations 0x02
// (the operation array's record: count, then each operation).
struct NetShareOperationListBind final : Net::Serialize::ISerialize<Net::Share::OperationList> {
    void Write(const Net::Share::OperationList& value, Net::System::Segment& stream) override {
        int32_t at = detail::BeginRecord(stream, 1);
        uint8_t bits = 0;
        if (value.frame != 0) {
            bits |= 0x01;
            stream.Write(value.frame);
        }
        if (!value.operations.empty()) {
            bits |= 0x02;
            NetShareOperationArrayBind().Write(value.operations, stream);
        }
        detail::EndRecord(stream, at, bits);
    }
    Net::Share::OperationList Read(Net::System::Segment& stream) override {
        Net::Share::OperationList value;
        uint8_t bits = stream.ReadByte();
        if ((bits & 0x01) != 0) value.frame = stream.ReadUInt32();
        if ((bits & 0x02) != 0) value.operations = NetShareOperationArrayBind().Read(stream);
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<Net::Share::OperationList>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};
struct NetShareOperationListArrayBind final
    : detail::RecordArrayBind<Net::Share::OperationList, NetShareOperationListBind, 1> {};
struct NetShareOperationListGenericBind final
    : detail::RecordGenericBind<Net::Share::OperationList, NetShareOperationListBind, 1> {};

}  // namespace Binding
