#pragma once

#include <cstdint>
#include <optional>

#include "framework/base/collections/MyDictionary.h"
#include "framework/serialization/share/RPCModel.h"
#include "game/shell/ProtoType.h"
#include "game/shell/Requests.h"
#include "platform/runtime/List.h"
#include "platform/tasks/Task.h"

namespace game {

// The reward requests the four level kinds share: the awaited request and its checks, and the readers
// of the reply's values. Main thread only.
struct LevelRewards {
    using IntList = platform::List<int32_t>;
    using IntMap = Net::System::MyDictionary<int32_t, int32_t>;

    // The reply of a successful request with its cursor past the result code; nothing, with the
    // console line, when no answer came in time ("超时", an error), the code was not 0 (`failure`, an
    // error when `failureIsError`) or the reply lacks the values.
    static platform::Task<std::optional<Net::Share::RPCModel>> Ask(ProtoType type, RequestPars pars,
                                                                   const char* failure, bool failureIsError);
    // The next reply values; false, with a console error, when they are not of the kinds.
    static bool Read(Net::Share::RPCModel& reply, IntList* list, IntMap* map);
};

}  // namespace game
