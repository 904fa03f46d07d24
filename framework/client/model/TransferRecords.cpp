/*
 * Builds the transfer records whose constructors need more than a field copy, and prints the two
 * queue items as one-line texts. A missing client prints as empty text and a missing buffer as
 * length 0.
 */
#include "framework/client/model/TransferRecords.h"

#include <fmt/format.h>

#include "framework/serialization/share/NetCmd.h"

namespace Net::Share {

namespace {

std::string TextOf(const platform::Boxed& value) {
    return value.IsNull() ? std::string() : value.ToString();
}

const char* TextOf(bool value) {
    return value ? "True" : "False";
}

}  // namespace

RevdAck::RevdAck(double seconds) : time(platform::DateTime::Now().AddSeconds(seconds)) {}

RevdDataBuffer::RevdDataBuffer(platform::Boxed client, System::SegmentPtr buffer, int32_t /*index*/,
                               int32_t /*count*/, bool tcp_udp)
    : client(std::move(client)), buffer(std::move(buffer)), tcp_udp(tcp_udp) {}

std::string RevdDataBuffer::ToString() const {
    return fmt::format("{0} - buffer:{1} - reliable:{2}", TextOf(client), buffer ? buffer->Length() : 0,
                       TextOf(tcp_udp));
}

std::string SendDataBuffer::ToString() const {
    const size_t length = buffer ? buffer->size() : 0;
    // Byte 7 exists from a length of 8 on, so the length test has to come before the index.
    const std::string_view name = length > 7 ? NetCmd::NameOf((*buffer)[7]) : std::string_view();
    return fmt::format("{0} - buffer:{1} - reliable:{2} - cmd:{3}", TextOf(client), length, TextOf(reliable),
                       name);
}

// A cmd of 4 is stored as OtherCmd, while 5 is kept. kernel is cleared here, whereas the
// constructor taking arguments leaves it true.
SendBuffer::SendBuffer(uint8_t cmd, System::ByteArray buffer)
    : cmd(cmd < 5 ? NetCmd::OtherCmd : cmd), buffer(std::move(buffer)), kernel(false) {}

}  // namespace Net::Share
