/*
 * Builds messages and manages the byte range they carry. The shorter constructors delegate to
 * three that set the fields: one for a range of an array, one for a whole array and one for a call
 * with arguments. Calls default to kernel and serialize both true, byte messages to both false.
 * Until Flush, index and count select the message's bytes inside buffer; afterwards buffer is
 * handed out as it is.
 */
#include "framework/serialization/share/RPCModel.h"

#include <fmt/format.h>

#include "framework/serialization/RecycledStorage.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Share {

namespace {

int32_t LengthOf(const System::ByteArray& buffer) {
    return buffer ? static_cast<int32_t>(buffer->size()) : 0;
}

}  // namespace

RPCModel::RPCModel(uint8_t cmd, System::ByteArray buffer) : RPCModel(cmd, std::move(buffer), false) {}

RPCModel::RPCModel(uint8_t cmd, std::string func, std::vector<platform::Boxed> pars)
    : RPCModel(cmd, std::move(func), std::move(pars), true, true) {}

RPCModel::RPCModel(uint8_t cmd, uint16_t methodHash, std::vector<platform::Boxed> pars)
    : RPCModel(cmd, std::string(), std::move(pars), true, true, methodHash) {}

RPCModel::RPCModel(uint8_t cmd, System::ByteArray buffer, bool kernel)
    : RPCModel(cmd, std::move(buffer), kernel, false) {}

// The range is stored unchecked; Buffer() tests it when the bytes are asked for.
RPCModel::RPCModel(uint8_t cmd, bool kernel, System::ByteArray buffer, int32_t index, int32_t size)
    : kernel(kernel), cmd(cmd), buffer(std::move(buffer)), index(index), count(size) {}

RPCModel::RPCModel(uint8_t cmd, System::ByteArray buffer, bool kernel, bool serialize)
    : RPCModel(cmd, std::move(buffer), kernel, serialize, 0) {}

RPCModel::RPCModel(uint8_t cmd, System::ByteArray buffer, bool kernel, bool serialize, uint16_t methodHash)
    : kernel(kernel), cmd(cmd), buffer(std::move(buffer)), methodHash(methodHash), serialize(serialize) {
    // Needs this->, because the parameter of the same name has already been moved from.
    count = LengthOf(this->buffer);
}

RPCModel::RPCModel(uint8_t cmd, std::string func, std::vector<platform::Boxed> pars, bool kernel,
                   bool serialize)
    : RPCModel(cmd, std::move(func), std::move(pars), kernel, serialize, 0) {}

RPCModel::RPCModel(uint8_t cmd, std::string func, std::vector<platform::Boxed> pars, bool kernel,
                   bool serialize, uint16_t methodHash)
    : kernel(kernel),
      cmd(cmd),
      func(std::move(func)),
      methodHash(methodHash),
      pars(std::move(pars)),
      serialize(serialize) {}

System::ByteArray RPCModel::Buffer() const {
    if (isFill) return buffer;
    // Tested before the null check, so a message without an array yields an empty one instead of
    // raising.
    if (count == 0) return System::NewByteArray(0);
    if (!buffer) throw platform::ArgumentNullException("src");
    // The sum is taken in 64 bits, since index 2147483647 plus count 1 would overflow int32_t.
    if (index < 0 || count < 0 ||
        static_cast<int64_t>(index) + count > static_cast<int64_t>(buffer->size())) {
        throw platform::ArgumentException(
            "Offset and length were out of bounds for the array or count is greater than the number of "
            "elements "
            "from index to the end of the source collection.");
    }
    return System::RecycledStorage::CopyOf(buffer->data() + index, static_cast<size_t>(count));
}

void RPCModel::SetBuffer(System::ByteArray value) {
    buffer = std::move(value);
    count = LengthOf(buffer);
}

void RPCModel::Flush() {
    // Must run before the two resets, as Buffer() reads index and isFill. With index 4 and count 3
    // it takes bytes 4 to 6; if it raises, the model is unchanged.
    buffer = Buffer();
    index = 0;
    isFill = true;
}

std::string RPCModel::ToString() const {
    return fmt::format("指令:{0} 内核:{1} 方法:{2} Mask:{3} 数据:{4}", NetCmd::NameOf(cmd),
                       kernel ? "True" : "False", func, methodHash, LengthOf(buffer));
}

}  // namespace Net::Share
