#pragma once

// What the level tests read of the fixture's journal: the awaited requests with their int values and
// the column changes it applied.

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/fixture_server/FixtureServer.h"

namespace game::testing {

// The awaited requests in the order received: (number, the int values).
inline std::vector<std::pair<uint16_t, std::vector<int32_t>>> JournalCalls(fixture::FixtureServer& server) {
    std::vector<std::pair<uint16_t, std::vector<int32_t>>> sent;
    for (auto& entry : server.Journal().Of(fixture::FixtureJournal::Kind::Call)) {
        std::vector<int32_t> values;
        for (auto& value : entry.values)
            if (value.Is<int32_t>()) values.push_back(value.Get<int32_t>());
        sent.emplace_back(entry.number, values);
    }
    return sent;
}

// The int values of each request of `number`.
inline std::vector<std::vector<int32_t>> JournalCallsOf(fixture::FixtureServer& server, uint16_t number) {
    std::vector<std::vector<int32_t>> values;
    for (auto& [sent, ints] : JournalCalls(server))
        if (sent == number) values.push_back(ints);
    return values;
}

// The column changes applied: (column, value).
inline std::vector<std::pair<int32_t, int32_t>> AppliedColumns(fixture::FixtureServer& server) {
    std::vector<std::pair<int32_t, int32_t>> applied;
    for (auto& entry : server.Journal().Of(fixture::FixtureJournal::Kind::Column))
        if (entry.note.empty() && !entry.values.empty() && entry.values.back().Is<int32_t>())
            applied.emplace_back(entry.number, entry.values.back().Get<int32_t>());
    return applied;
}

}  // namespace game::testing
