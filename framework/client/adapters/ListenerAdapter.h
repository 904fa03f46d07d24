#pragma once

#include <cstdint>

#include "framework/client/adapters/IAdapter.h"

namespace Net::Adapter {

// The ready-made network-event adapter: one framework log line per connection event. Installed with
// ClientBase::AddAdapter, it is called wherever the client raises its events (the main thread).
class ListenerAdapter final : public Share::INetworkEvtAdapter {
public:
    void OnConnected() override;
    void OnConnectFailed() override;
    void OnConnectLost() override;
    void OnDisconnect() override;
    void OnTryToConnect() override;
    void OnReconnect() override;
    void OnCloseConnect() override;
    // Writes the client's place in the queue (`count`); the queue's length is not written.
    void OnWhenQueuing(int32_t totalCount, int32_t count) override;
    void OnQueueCancellation() override;
    void OnServerFull() override;
};

}  // namespace Net::Adapter
