// The first bytes of a TCP connection (the client's previous user id, unframed) as the server's waiting
// sockets read them: every prefix of the input is judged as a socket would show it while the bytes
// come in, and a complete request must be one that admission can read.

#include <cstddef>
#include <cstdint>
#include <span>

#include "framework/server/IdentifyRequest.h"
#include "framework/server/transports/WaitingSockets.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Run(Fuzz::AnySystemError{}, [&] {
        // A socket shows at most the longest request (5 bytes) to the peek.
        const size_t shown = size < 5 ? size : 5;
        int32_t settled = 0;
        for (size_t n = 0; n <= shown; ++n) {
            const std::span<const uint8_t> bytes(data, n);
            const int32_t length = Net::Server::WaitingSockets::RequestLength(bytes);
            if (length > static_cast<int32_t>(n) || length > 5)
                Fuzz::Finding("request longer than the bytes shown");
            // Once decided, more bytes do not change the decision.
            if (settled != 0 && length != settled) Fuzz::Finding("the request changed as bytes came in");
            if (length > 0) {
                uint32_t userID = 0;
                if (!Net::Server::ReadIdentifyRequest(bytes.first(static_cast<size_t>(length)), userID))
                    Fuzz::Finding("a complete request that admission cannot read");
            }
            if (length != 0) settled = length;
        }
    });
    return 0;
}
