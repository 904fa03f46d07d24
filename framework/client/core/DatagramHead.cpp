#include "framework/client/core/DatagramHead.h"

#include <algorithm>
#include <span>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/EncryptHelper.h"

namespace Net::Share {

std::vector<uint8_t> PackDatagram(System::Segment& stream, int32_t head, bool md5, int32_t password) {
    const int32_t end = stream.Position();
    stream.SetCount(end);
    auto& bytes = *stream.Buffer();
    if (md5) {
        const auto digest = Helper::Crypto::Md5(std::span<const uint8_t>(bytes.data() + head, end - head));
        std::vector<uint8_t> scrambled(digest.begin(), digest.end());
        Helper::EncryptHelper::ToEncrypt(password, scrambled);
        std::copy(scrambled.begin(), scrambled.end(), bytes.begin());
    } else {
        bytes[0] = Helper::CRCHelper::CRC8(bytes.data(), 1, end);
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + end);
}

}  // namespace Net::Share
