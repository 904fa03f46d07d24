#pragma once

#include <cstdint>
#include <vector>

#include "game/data/records/RecordColumns.h"
#include "platform/runtime/Boxed.h"

namespace Net::Client {
class ClientBase;
}

namespace Ashgrove {

// Where a synchronising column write goes. The default sends through AshgroveDBEvent::Client(); tests
// and tools put their own in its place.
class IColumnSender {
public:
    virtual ~IColumnSender() = default;
    // One column-change message: command, the column's number, its parameters.
    virtual void SendRT(uint8_t cmd, uint16_t methodHash, std::vector<platform::Boxed> pars) = 0;
};

// The static holder of what synchronising writes need. Main thread only.
class AshgroveDBEvent {
public:
    AshgroveDBEvent() = delete;

    // The client synchronising writes send through: the stored client, else the current
    // ClientBase::Instance() (looked up on each write, so a closed and replaced client is never used).
    static Net::Client::ClientBase* Client();
    static void SetClient(Net::Client::ClientBase* client);

    // Replaces the client path by `sender` (null restores it). The sender is not owned.
    static void SetSender(IColumnSender* sender);
    // Sends one column-change message through the sender, else through Client(); with neither, the
    // message is dropped (a synchronising write always follows a request over a live client).
    static void Send(uint8_t cmd, uint16_t methodHash, std::vector<platform::Boxed> pars);

    // The indexer position whose value a SyncID write sends as the row identifier; 0 (the key) for all.
#define ASHGROVE_SYNC_ID(Record, index, keyField, KeyProp, COLUMNS) static inline int32_t Record##_SyncID = 0;
    ASHGROVE_RECORDS(ASHGROVE_SYNC_ID)
#undef ASHGROVE_SYNC_ID
};

}  // namespace Ashgrove
