#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/serialization/share/ArgumentReader.h"
#include "framework/serialization/ByteArray.h"
#include "platform/runtime/Boxed.h"

namespace Net::Share {

// One message: an outgoing send (raw bytes, or a call by name or number with its arguments) or a
// received record, whose bytes lie in the receive buffer from `index` for `count` bytes until Flush
// detaches them. The game reads a reply's arguments in order through the readers (AsInt, AsString,
// As<T> ...). A value: copied on hand-over between threads; a copy is used by one thread at a time.
struct RPCModel : ArgumentReader<RPCModel> {
    // True: a framework call (record kind 'D'); false: bare bytes (kind 'J').
    bool kernel = false;
    // The NetCmd value.
    uint8_t cmd = 0;
    System::ByteArray buffer;
    int32_t index = 0;
    int32_t count = 0;
    // Method name of a call; empty when the call goes by number.
    std::string func;
    // Call number; 0 = none (the name is used).
    uint16_t methodHash = 0;
    std::vector<platform::Boxed> pars;
    // For a kernel model to be sent: encode func, methodHash and pars when the record is written; false
    // when buffer already holds the encoded call.
    bool serialize = false;
    // The raw payload is longer than 32767 bytes.
    bool bigData = false;
    int32_t parsIndex = 0;
    // buffer holds exactly the message's bytes (after Flush).
    bool isFill = false;

    RPCModel() = default;
    RPCModel(uint8_t cmd, System::ByteArray buffer);
    RPCModel(uint8_t cmd, std::string func, std::vector<platform::Boxed> pars);
    RPCModel(uint8_t cmd, uint16_t methodHash, std::vector<platform::Boxed> pars);
    RPCModel(uint8_t cmd, System::ByteArray buffer, bool kernel);
    RPCModel(uint8_t cmd, bool kernel, System::ByteArray buffer, int32_t index, int32_t size);
    RPCModel(uint8_t cmd, System::ByteArray buffer, bool kernel, bool serialize);
    RPCModel(uint8_t cmd, System::ByteArray buffer, bool kernel, bool serialize, uint16_t methodHash);
    RPCModel(uint8_t cmd, std::string func, std::vector<platform::Boxed> pars, bool kernel, bool serialize);
    RPCModel(uint8_t cmd, std::string func, std::vector<platform::Boxed> pars, bool kernel, bool serialize,
             uint16_t methodHash);

    // With isFill, buffer itself; else a new array of the count bytes from index (empty for count 0).
    // A range outside buffer raises ArgumentException.
    System::ByteArray Buffer() const;
    // buffer = value and count = its length; index and isFill stay.
    void SetBuffer(System::ByteArray value);
    // Detaches the model from the array it was received in: buffer = Buffer(), index 0, isFill.
    void Flush();

    // "指令:{0} 内核:{1} 方法:{2} Mask:{3} 数据:{4}": command name, True/False, func, methodHash and the
    // whole buffer's length.
    std::string ToString() const;
};

}  // namespace Net::Share
