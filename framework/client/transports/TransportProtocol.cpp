/*
 * Turns a transport choice into text by a stateless switch, so it can be called from any thread.
 */
#include "framework/client/transports/TransportProtocol.h"

namespace Net::Component {

std::string ToString(TransportProtocol protocol) {
    switch (protocol) {
        case TransportProtocol::Tcp:
            return "Tcp";
        case TransportProtocol::Quill:
            return "Quill";
        case TransportProtocol::Udx:
            return "Udx";
        case TransportProtocol::Kcp:
            return "Kcp";
        case TransportProtocol::Web:
            return "Web";
    }
    // Reached by values cast from outside 0 to 4: 7 gives "7". With no default label, compilers
    // can warn when a new member lacks a case.
    return std::to_string(static_cast<int32_t>(protocol));
}

}  // namespace Net::Component
