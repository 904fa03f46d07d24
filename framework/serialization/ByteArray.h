#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Net::System {

// A byte array shared by reference, as the runtime's byte[]: segments over received bytes share the
// receive buffer's array, and a boxed System.Byte[] holds the same std::vector. Its length must not
// change while a segment is over it.
using ByteArray = std::shared_ptr<std::vector<uint8_t>>;

// A new zero-filled array of `length` bytes.
inline ByteArray NewByteArray(size_t length) {
    return std::make_shared<std::vector<uint8_t>>(length);
}
inline ByteArray NewByteArray(std::initializer_list<uint8_t> bytes) {
    return std::make_shared<std::vector<uint8_t>>(bytes);
}
inline ByteArray NewByteArray(std::vector<uint8_t> bytes) {
    return std::make_shared<std::vector<uint8_t>>(std::move(bytes));
}

}  // namespace Net::System
