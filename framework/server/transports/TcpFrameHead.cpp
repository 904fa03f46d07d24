/*
 * Lets the client code's FinishTcpFrame complete the head, then copies the frame, so the result
 * does not depend on the stream's buffer.
 */
#include "framework/server/transports/TcpFrameHead.h"

#include "framework/client/core/FrameReading.h"

namespace Net::Server {

std::vector<uint8_t> TcpFrameHead::Pack(System::Segment& stream, bool md5, int32_t password) {
    const auto frame = Client::FinishTcpFrame(stream, md5, password);
    stream.SetPosition(0);
    return std::vector<uint8_t>(frame.begin(), frame.end());
}

}  // namespace Net::Server
