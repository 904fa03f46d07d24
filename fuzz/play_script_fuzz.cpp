// Fuzz target of the play-script reader: any bytes of a script file give actions or an error with its
// line, never a crash; every action read describes itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "apps/game_client/PlayScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game_client::PlayScriptError error;
    const auto script = game_client::PlayScript::Parse(text, &error);
    if (!script) {
        if (error.message.empty()) std::abort();
        return 0;
    }
    for (const auto& action : script->actions) {
        if (action.line == 0 || game_client::Describe(action).empty()) std::abort();
    }
    return 0;
}
