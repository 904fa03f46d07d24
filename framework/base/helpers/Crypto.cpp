/*
 * Wraps OpenSSL's EVP interface for digests and AES, and adds Base64 in both directions. Both AES
 * functions run through RunCipher, which picks the cipher by key length and differs only by a
 * direction flag. Encoding relies on OpenSSL, whereas decoding is a small state machine written
 * out here. Failures surface as platform exceptions, and no state survives a call.
 */
#include "framework/base/helpers/Crypto.h"

#include <openssl/evp.h>

#include <memory>

#include "platform/runtime/Exceptions.h"

namespace Net::Helper::Crypto {
namespace {

// Lets the context be freed on every path out of RunCipher, the throwing ones included.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// The length is in bytes. The returned cipher belongs to OpenSSL and must not be freed by the
// caller.
const EVP_CIPHER* EcbCipherFor(size_t keyLength) {
    switch (keyLength) {
        case 16:
            return EVP_aes_128_ecb();
        case 24:
            return EVP_aes_192_ecb();
        case 32:
            return EVP_aes_256_ecb();
        default:
            throw platform::ArgumentException("Specified key is not a valid size for this algorithm.", "key");
    }
}

std::vector<uint8_t> RunCipher(std::span<const uint8_t> key, std::span<const uint8_t> input, bool encrypt) {
    const EVP_CIPHER* cipher = EcbCipherFor(key.size());
    // An empty ciphertext passes this test but fails in the final step, because even an empty
    // plaintext encrypts to one block of padding.
    if (!encrypt && input.size() % 16 != 0)
        throw platform::Exception("The input data is not a complete block.");
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1)
        throw platform::Exception("The cipher could not be initialised.");
    // Padding adds 1 to 16 bytes, so one spare block is enough in both directions.
    std::vector<uint8_t> output(input.size() + 16);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) !=
        1)
        throw platform::Exception("The cipher failed.");
    int tail = 0;
    // When decrypting, the update call holds back the last block, and only this call checks and
    // strips its padding. A wrong key therefore usually shows up here.
    if (EVP_CipherFinal_ex(ctx.get(), output.data() + written, &tail) != 1)
        throw platform::Exception("Padding is invalid and cannot be removed.");
    // Encrypting 20 bytes writes 16 and then 16, so the 36-byte buffer is cut to 32; decrypting
    // those writes 16 and then 4, giving 20 again.
    output.resize(static_cast<size_t>(written) + static_cast<size_t>(tail));
    return output;
}

constexpr std::string_view kBadBase64 =
    "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
    "characters, or an illegal character among the padding characters.";

// Returns the 6-bit value, or -1 for anything outside the alphabet. That includes '=' and white
// space, which the decoder must handle before calling this.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::array<uint8_t, 16> Md5(std::span<const uint8_t> data) {
    std::array<uint8_t, 16> digest{};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 || length != 16)
        throw platform::Exception("The MD5 digest failed.");
    return digest;
}

std::vector<uint8_t> AesEcbEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> plain) {
    return RunCipher(key, plain, true);
}

std::vector<uint8_t> AesEcbDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> cipher) {
    return RunCipher(key, cipher, false);
}

std::string Base64Encode(std::span<const uint8_t> data) {
    // Four characters per started group of three bytes: 4 bytes give 8 characters. EVP_EncodeBlock
    // also writes a terminating zero, which lands on the string's own terminator and is not in the
    // returned count.
    std::string text(4 * ((data.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(),
                                        static_cast<int>(data.size()));
    text.resize(static_cast<size_t>(written));
    return text;
}

std::vector<uint8_t> Base64Decode(std::string_view text) {
    // Decoded here rather than by EVP_DecodeBlock, which neither rejects misplaced padding nor reports
    // how much of the last group is padding.
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int inGroup = 0;
    int padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            // Padding may only follow two or three characters of a group and may not push it past
            // four, so "T=" and "TWE==" both fail here.
            if (inGroup < 2 || ++padding + inGroup > 4)
                throw platform::FormatException(std::string(kBadBase64));
            continue;
        }
        const int value = Base64Value(c);
        // Once padding has been seen, a further alphabet character is an error too, so nothing but
        // white space or more padding can follow.
        if (value < 0 || padding > 0) throw platform::FormatException(std::string(kBadBase64));
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++inGroup == 4) {
            out.push_back(static_cast<uint8_t>(group >> 16));
            out.push_back(static_cast<uint8_t>(group >> 8));
            out.push_back(static_cast<uint8_t>(group));
            group = 0;
            inGroup = 0;
        }
    }
    if (padding > 0) {
        // Catches padding that stops short, such as "TQ=", where 2 + 1 is not 4.
        if (inGroup + padding != 4) throw platform::FormatException(std::string(kBadBase64));
        // Shifts the short group to its full 24 bits so the bytes sit where a complete group has
        // them: "TWE=" becomes 0x4D6100 and yields 0x4D and 0x61, while "TQ==" yields 0x4D alone.
        group <<= 6 * padding;
        out.push_back(static_cast<uint8_t>(group >> 16));
        if (inGroup == 3) out.push_back(static_cast<uint8_t>(group >> 8));
    } else if (inGroup != 0) {
        throw platform::FormatException(std::string(kBadBase64));
    }
    return out;
}

}  // namespace Net::Helper::Crypto
