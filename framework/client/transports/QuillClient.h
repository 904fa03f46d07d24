#pragma once

#include "framework/client/transports/UdpClient.h"

namespace Net::Client {

// The class the client manager's transport Quill makes: a UdpClient with nothing added.
class QuillClient : public UdpClient {
public:
    QuillClient() = default;
    explicit QuillClient(bool useMainThread) : UdpClient(useMainThread) {}
};

}  // namespace Net::Client
