// The reader of the host's socket tables (the text of /proc/net/tcp and its kin) over arbitrary text.
// Control byte: bit 0 reads the text as a TCP table. No error is documented: every line that does not
// parse is skipped.

#include <string>

#include "framework/server/NetPort.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Input input(data, size);
    const bool tcp = (input.Byte() & 1) != 0;
    const std::string text(input.RestText());
    Fuzz::Run({}, [&] {
        const auto table = Net::Server::NetPort::ParseTable(text, tcp);
        for (const int32_t port : table.listeners)
            if (port < 0 || port > 0xFFFF) Fuzz::Finding("a port outside 16 bits");
        for (const int32_t port : table.connections)
            if (port < 0 || port > 0xFFFF) Fuzz::Finding("a port outside 16 bits");
    });
    return 0;
}
