#include "framework/server/transports/TcpFrameHead.h"

#include <algorithm>
#include <span>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/EncryptHelper.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

std::vector<uint8_t> TcpFrameHead::Pack(System::Segment& stream, bool md5, int32_t password) {
    const int32_t head = Size(md5);
    const int32_t end = std::max(stream.Count(), stream.Position());
    if (end < head || static_cast<size_t>(end) > stream.Buffer()->size())
        throw platform::ArgumentOutOfRangeException("stream", "the packet is shorter than its frame head");
    stream.SetCount(end);
    stream.SetPosition(0);
    auto& bytes = *stream.Buffer();
    if (md5) {
        const auto digest = Helper::Crypto::Md5(std::span<const uint8_t>(bytes.data() + head, end - head));
        std::vector<uint8_t> scrambled(digest.begin(), digest.end());
        Helper::EncryptHelper::ToEncrypt(password, scrambled);
        std::copy(scrambled.begin(), scrambled.end(), bytes.begin() + kPlain);
    }
    const auto length = static_cast<uint32_t>(end - head);
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<uint8_t>(length >> (8 * k));
    bytes[4] = Helper::CRCHelper::CRC8(bytes.data(), 0, 4);
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + end);
}

}  // namespace Net::Server
