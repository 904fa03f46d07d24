/*
 * Carries a record's column change to the network. RecordRow::SendColumn packs the parameters and
 * passes them to AshgroveDBEvent::Send, which picks the replacement sender if one is set, else the
 * client. Both choices are static pointers shared by all records.
 */
#include "game/data/records/AshgroveDBEvent.h"

#include <utility>

#include "framework/client/core/ClientBase.h"
#include "framework/serialization/share/NetCmd.h"
#include "game/data/records/RecordRow.h"

namespace Ashgrove {

namespace {

// Neither pointer is owned: what is set here must outlive its use or be reset to null first.
Net::Client::ClientBase* storedClient = nullptr;
IColumnSender* sender = nullptr;

}  // namespace

Net::Client::ClientBase* AshgroveDBEvent::Client() {
    // Looked up each time unless set: a cached current client would outlive its replacement.
    return storedClient != nullptr ? storedClient : Net::Client::ClientBase::Instance();
}

void AshgroveDBEvent::SetClient(Net::Client::ClientBase* client) {
    storedClient = client;
}

void AshgroveDBEvent::SetSender(IColumnSender* columnSender) {
    sender = columnSender;
}

void AshgroveDBEvent::Send(uint8_t cmd, uint16_t methodHash, std::vector<platform::Boxed> pars) {
    if (sender != nullptr) {
        sender->SendRT(cmd, methodHash, std::move(pars));
        return;
    }
    if (Net::Client::ClientBase* client = Client()) client->SendRT(cmd, methodHash, std::move(pars));
}

void RecordRow::SendColumn(AshgroveHashProto column, bool syncId, platform::Boxed value) const {
    std::vector<platform::Boxed> pars;
    // The row identifier goes ahead of the value, so the value is the last parameter in either
    // form.
    if (syncId) pars.push_back(RowIdentifier());
    pars.push_back(std::move(value));
    AshgroveDBEvent::Send(Net::Share::NetCmd::SyncPropertyData, static_cast<uint16_t>(column),
                          std::move(pars));
}

}  // namespace Ashgrove
