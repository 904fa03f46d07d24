#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Thin wrappers over OpenSSL libcrypto for the digest, block cipher and text encoding that
// EncryptHelper's text helpers are made of. Stateless; any thread may call them.
namespace Net::Helper::Crypto {

std::array<uint8_t, 16> Md5(std::span<const uint8_t> data);

// AES (128-bit block; 128-, 192- or 256-bit key chosen by the key's length) in ECB mode with PKCS#7
// padding. A key of another length throws ArgumentException; a ciphertext that is not whole blocks or
// whose padding is wrong throws a general Exception.
std::vector<uint8_t> AesEcbEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> plain);
std::vector<uint8_t> AesEcbDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> cipher);

// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).
std::string Base64Encode(std::span<const uint8_t> data);
// Accepts white space between characters; anything else that is not canonical Base64 throws
// FormatException.
std::vector<uint8_t> Base64Decode(std::string_view text);

}  // namespace Net::Helper::Crypto
