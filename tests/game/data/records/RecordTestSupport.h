#pragma once

#include <cstdint>
#include <vector>

#include "framework/client/ShareTypes.h"
#include "game/data/records/AshgroveDBEvent.h"
#include "game/data/records/RecordTypes.h"
#include "platform/runtime/Boxed.h"

namespace records_test {

// Registers the shared message model and the records with the runtime (once per process).
inline void RegisterTypes() {
    Net::Share::RegisterShareTypes();
    Ashgrove::RegisterRecordTypes();
}

struct SentColumn {
    uint8_t cmd = 0;
    uint16_t hash = 0;
    std::vector<platform::Boxed> pars;
};

// Takes the place of the client for column-change messages while it lives, and keeps what was sent.
class RecordingSender final : public Ashgrove::IColumnSender {
public:
    RecordingSender() { Ashgrove::AshgroveDBEvent::SetSender(this); }
    ~RecordingSender() override { Ashgrove::AshgroveDBEvent::SetSender(nullptr); }
    RecordingSender(const RecordingSender&) = delete;
    RecordingSender& operator=(const RecordingSender&) = delete;

    void SendRT(uint8_t cmd, uint16_t methodHash, std::vector<platform::Boxed> pars) override {
        sent.push_back({cmd, methodHash, std::move(pars)});
    }

    std::vector<SentColumn> sent;
};

}  // namespace records_test
