#pragma once

// What the datagram server looks at before a datagram from an end point that no client owns may make
// one: the LAN-discovery probe, answered without a client, and the first datagram of a client, which
// must pass its head check and carry an identify request. Source addresses are forgeable, so anything
// else from an unknown end point is dropped before it costs a user id, a kernel or a reply.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/serialization/Segment.h"

namespace Net::Server {

enum class FirstDatagram {
    // Head checked and an Identify (18) record among well-formed records: a client may be made.
    Identify,
    // The CRC8 byte or the scrambled MD5 digest does not match, or the datagram is shorter than its head.
    BadHead,
    // A record's marker is unknown or a record runs past the datagram.
    BadRecords,
    // Well-formed records, none of them an identify request.
    NoIdentify,
};

// The text of a verdict for the log.
const char* FirstDatagramText(FirstDatagram verdict);

// Checks bytes [position, count) of `datagram` as a client's first datagram; the position is kept.
// `md5` and `password` are the server's head settings.
FirstDatagram CheckFirstDatagram(System::Segment& datagram, bool md5, int32_t password);

// True for the client's exact 12-byte LAN-discovery probe.
bool IsLanProbe(std::span<const uint8_t> datagram);

// The discovery answer: the server's IPv4 address as UTF-16 little-endian text, without terminator.
std::vector<uint8_t> LanReply(const std::string& address);

}  // namespace Net::Server
