/*
 * Sends a reward request and turns the reply into usable values or nothing. Ask consumes the
 * result code, and Read takes the values behind it, so Read must be given the reply that Ask
 * returned. Failures are logged here, which lets the callers simply stop.
 */
#include "game/shell/levels/LevelRewards.h"

#include <exception>

#include <fmt/format.h>

#include "platform/engine/Console.h"

namespace game {

platform::Task<std::optional<Net::Share::RPCModel>> LevelRewards::Ask(ProtoType type, RequestPars pars,
                                                                      const char* failure,
                                                                      bool failureIsError) {
    std::optional<Net::Share::RPCModel> reply = co_await Request(type, std::move(pars));
    if (!reply) {
        platform::Console::LogError("超时");
        co_return std::nullopt;
    }
    int32_t code = -1;
    try {
        code = reply->AsInt();
    } catch (const std::exception& error) {
        platform::Console::LogError(fmt::format("The reward reply has no result code: {0}", error.what()));
        co_return std::nullopt;
    }
    if (code != 0) {
        failureIsError ? platform::Console::LogError(failure) : platform::Console::Log(failure);
        co_return std::nullopt;
    }
    co_return reply;
}

bool LevelRewards::Read(Net::Share::RPCModel& reply, IntList* list, IntMap* map) {
    try {
        // Both reads advance the same cursor, so the list has to come before the map. A null
        // pointer skips its value without moving the cursor. If the map fails, the list may
        // already be filled, so the outputs count only when true is returned.
        if (list != nullptr) *list = reply.To<IntList>();
        if (map != nullptr) *map = reply.To<IntMap>();
        return true;
    } catch (const std::exception& error) {
        // A reply the server got wrong changes nothing: no window, no local change.
        platform::Console::LogError(fmt::format("The reward reply is malformed: {0}", error.what()));
        return false;
    }
}

}  // namespace game
