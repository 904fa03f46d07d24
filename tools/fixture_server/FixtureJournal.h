#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/Boxed.h"

namespace fixture {

// What the fixture saw and did, in the order it happened: every call and one-way message it received,
// every column change (with its verdict), and every reply and push it sent. Tests read it to see what
// the client sent and in which order. Any thread.
class FixtureJournal {
public:
    enum class Kind {
        Call,     // an awaited request (a call that the fixture answers)
        OneWay,   // a one-way message (chat, role slots, diamond exchange, steal, unknown numbers)
        Column,   // a column change, command 14
        Reply,    // an answer sent to a request
        Push,     // a call the server made on its own (by name or number)
        Dropped,  // a request dropped by the script or for bad arguments
        Refused,  // a column change or message refused by the server's checks
    };
    struct Entry {
        Kind kind = Kind::Call;
        // The player's open id; empty before its login request.
        std::string account;
        // The request, push or column number; 0 for a push by name.
        uint16_t number = 0;
        // The push's method name.
        std::string name;
        std::vector<platform::Boxed> values;
        // Why it was refused or dropped; on a column change, its refusal (empty when applied).
        std::string note;
    };

    void Add(Entry entry);
    std::vector<Entry> Entries() const;
    // The entries of one kind, in order.
    std::vector<Entry> Of(Kind kind) const;
    // The numbers of the entries of one kind, in order.
    std::vector<uint16_t> NumbersOf(Kind kind) const;
    size_t Count() const;
    void Clear();

    static const char* KindName(Kind kind);

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace fixture
