/*
 * Scrambles byte ranges with a password-seeded key stream and offers text helpers on top of the
 * Crypto functions. All the scrambling overloads end in Scramble, whose template flag chooses
 * between adding and subtracting the same stream, so either direction undoes the other. The text
 * helpers view strings as raw bytes and chain AES with Base64, in reverse order for decryption.
 */
#include "framework/base/helpers/EncryptHelper.h"

#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/SubtractiveGenerator.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf16.h"

namespace Net::Helper {
namespace {

// The result is a view only, so the text must outlive it.
std::span<const uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// One sample is drawn per byte from a generator created for this call. A range scrambled in one
// call must therefore be unscrambled from the same start: beginning in its middle, or splitting it
// in two, restarts the stream and gives wrong bytes.
template <bool Add>
void Scramble(int32_t password, std::span<uint8_t> buffer, int32_t index, int32_t count) {
    // Comes before the empty-range return, so a password that is too small throws even when there
    // is nothing to scramble.
    if (password < EncryptHelper::kPasswordFloor) throw platform::Exception("密码值不能小于10000000");
    if (count <= 0) return;
    // The sum is taken in 64 bits because index + count could overflow an int32_t and slip past
    // the comparison.
    if (index < 0 || static_cast<int64_t>(index) + count > static_cast<int64_t>(buffer.size()))
        throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
    Net::System::SubtractiveGenerator generator(password);
    for (int32_t i = index; i < index + count; i++) {
        // Next(0, 255): the sample times 255 truncated, so 0 to 254.
        const auto k = static_cast<uint8_t>(static_cast<int32_t>(
            Net::System::SubtractiveGenerator::Scale(generator.InternalSample()) * 255.0));
        // The cast wraps modulo 256, which makes the step reversible: 250 + 10 is stored as 4, and
        // 4 - 10 gives 250 again.
        buffer[i] = Add ? static_cast<uint8_t>(buffer[i] + k) : static_cast<uint8_t>(buffer[i] - k);
    }
}

}  // namespace

std::vector<uint8_t>& EncryptHelper::ToEncrypt(int32_t password, std::vector<uint8_t>& buffer) {
    return ToEncrypt(password, buffer, 0, static_cast<int32_t>(buffer.size()));
}

std::vector<uint8_t>& EncryptHelper::ToEncrypt(int32_t password, std::vector<uint8_t>& buffer, int32_t index,
                                               int32_t count) {
    Scramble<true>(password, buffer, index, count);
    return buffer;
}

std::vector<uint8_t>& EncryptHelper::ToDecrypt(int32_t password, std::vector<uint8_t>& buffer) {
    return ToDecrypt(password, buffer, 0, static_cast<int32_t>(buffer.size()));
}

std::vector<uint8_t>& EncryptHelper::ToDecrypt(int32_t password, std::vector<uint8_t>& buffer, int32_t index,
                                               int32_t count) {
    Scramble<false>(password, buffer, index, count);
    return buffer;
}

void EncryptHelper::ToEncrypt(int32_t password, std::span<uint8_t> buffer, int32_t index, int32_t count) {
    Scramble<true>(password, buffer, index, count);
}

void EncryptHelper::ToDecrypt(int32_t password, std::span<uint8_t> buffer, int32_t index, int32_t count) {
    Scramble<false>(password, buffer, index, count);
}

std::string EncryptHelper::DESEncrypt(std::string_view encryptKey, std::string_view text) {
    // Without this an empty text would become a block of padding. The key is not examined on this
    // path.
    if (text.empty()) return {};
    return Crypto::Base64Encode(Crypto::AesEcbEncrypt(BytesOf(encryptKey), BytesOf(text)));
}

std::string EncryptHelper::DESDecrypt(std::string_view encryptKey, std::string_view text) {
    // Matches the empty result of DESEncrypt, and a single character gives an empty text rather
    // than a format error.
    if (platform::Utf16Length(text) < 2) return {};
    const std::vector<uint8_t> cipher = Crypto::Base64Decode(text);
    const std::vector<uint8_t> plain = Crypto::AesEcbDecrypt(BytesOf(encryptKey), cipher);
    return {plain.begin(), plain.end()};
}

std::string EncryptHelper::GetMD5(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (uint8_t b : Crypto::Md5(BytesOf(text))) {
        // High digit first, with leading zeros kept: 0x05 becomes "05", so the length is fixed.
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0F]);
    }
    return hex;
}

}  // namespace Net::Helper
