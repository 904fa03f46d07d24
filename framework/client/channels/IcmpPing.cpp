/*
 * Sends a single ICMP echo request and reports whether a matching reply came in time. Ping
 * resolves the host to an IPv4 address, opens a socket, fills in the checksum, sends, and waits in
 * poll before it reads one message. Every failure on the way, from name lookup to time-out, gives
 * the same false. No state is kept between calls.
 */
#include "framework/client/channels/IcmpPing.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "framework/base/logging/NDebug.h"

namespace Net::Client::Channels {

namespace {

// Closes the socket on every return path. Copying is disabled because two owners would close the
// same descriptor twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

int OpenIcmpSocket() {
    return ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
}

// Dotted addresses are parsed directly and need no name lookup. Otherwise the first IPv4 result is
// taken, copied out before the list is freed.
std::optional<in_addr> Resolve(const std::string& host) {
    in_addr address{};
    if (::inet_pton(AF_INET, host.c_str(), &address) == 1) return address;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return address;
}

// Ones' complement sum of big-endian 16-bit words, with carries folded back in. An odd last byte
// counts as the high half of a word.
uint16_t Checksum(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    if (size % 2 != 0) sum += static_cast<uint32_t>(data[size - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

}  // namespace

bool IcmpPing::Available() {
    Descriptor fd(OpenIcmpSocket());
    return fd.get() >= 0;
}

bool IcmpPing::Ping(const std::string& host) {
    const auto address = Resolve(host);
    if (!address) return false;
    Descriptor fd(OpenIcmpSocket());
    if (fd.get() < 0) {
        Event::NDebug::LogWarning("Ping: 系统不允许创建ICMP套接字");
        return false;
    }
    const int dontFragment = IP_PMTUDISC_DO;
    ::setsockopt(fd.get(), IPPROTO_IP, IP_MTU_DISCOVER, &dontFragment, sizeof(dontFragment));
    // Echo request: type 8, code 0, checksum, id (the kernel sets it), sequence 1, then the data.
    std::array<uint8_t, 12> request{8, 0, 0, 0, 0, 0, 0, 1, 'T', 'e', 's', 't'};
    // Must be computed while bytes 2 and 3 are still zero. The words 0800, 0001, 5465 and 7374 add
    // up to CFDA, whose complement 3025 is stored as 30 25.
    const uint16_t sum = Checksum(request.data(), request.size());
    request[2] = static_cast<uint8_t>(sum >> 8);
    request[3] = static_cast<uint8_t>(sum);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = *address;
    if (::sendto(fd.get(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof(to)) < 0)
        return false;
    pollfd entry{fd.get(), POLLIN, 0};
    if (::poll(&entry, 1, kTimeoutMs) <= 0) return false;
    std::array<uint8_t, 128> reply{};
    // Fewer than 8 bytes would be less than an ICMP header, and the zeroed buffer would then pass
    // for type 0. Bytes 6 and 7 are the sequence number.
    const ssize_t n = ::recv(fd.get(), reply.data(), reply.size(), 0);
    // The ICMP socket hands over the ICMP message without its IP head: type 0 is the echo reply.
    return n >= 8 && reply[0] == 0 && std::memcmp(reply.data() + 6, request.data() + 6, 2) == 0;
}

}  // namespace Net::Client::Channels
