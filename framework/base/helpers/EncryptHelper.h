#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Net::Helper {

// The byte scrambler of RPC bodies and frame digests, keyed by a 32-bit password shared by both
// peers: ToEncrypt adds and ToDecrypt subtracts a key stream drawn from a fresh subtractive generator
// seeded with the password. It hides bytes from casual reading only; it is no protection against
// anyone who knows the scheme. Also two AES text helpers and an MD5 hex digest. Stateless; any thread.
class EncryptHelper {
public:
    EncryptHelper() = delete;

    // The smallest password accepted; smaller ones (every negative one too) throw
    // "密码值不能小于10000000" before any byte is touched.
    static constexpr int32_t kPasswordFloor = 10000000;

    // Scrambles/unscrambles buffer[index .. index + count - 1] in place and returns the buffer. A range
    // that runs past the end throws IndexOutOfRangeException before any byte changes. The key stream
    // depends on the password and the position within the range only.
    static std::vector<uint8_t>& ToEncrypt(int32_t password, std::vector<uint8_t>& buffer);
    static std::vector<uint8_t>& ToEncrypt(int32_t password, std::vector<uint8_t>& buffer, int32_t index,
                                           int32_t count);
    static std::vector<uint8_t>& ToDecrypt(int32_t password, std::vector<uint8_t>& buffer);
    static std::vector<uint8_t>& ToDecrypt(int32_t password, std::vector<uint8_t>& buffer, int32_t index,
                                           int32_t count);
    // The same on memory owned elsewhere (a pooled buffer).
    static void ToEncrypt(int32_t password, std::span<uint8_t> buffer, int32_t index, int32_t count);
    static void ToDecrypt(int32_t password, std::span<uint8_t> buffer, int32_t index, int32_t count);

    // AES-ECB/PKCS#7 of the UTF-8 text under the UTF-8 key (16, 24 or 32 bytes), as Base64; an empty
    // text gives the empty text. Errors of the cipher and the decoder are not caught.
    static std::string DESEncrypt(std::string_view encryptKey, std::string_view text);
    // The inverse; a text of fewer than 2 characters gives the empty text.
    static std::string DESDecrypt(std::string_view encryptKey, std::string_view text);
    // MD5 of the UTF-8 text as 32 lowercase hexadecimal digits.
    static std::string GetMD5(std::string_view text);
};

}  // namespace Net::Helper
