#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace game {

// The game server's kind.
enum class ServerIPType : int32_t { 本机 = 0, 测试服 = 1, 正式服 = 2 };

// Beside the client manager: when created, points the manager's host at the server of the chosen kind
// (every later connect resolves it anew). The scene's host list, or the settings file's when the scene
// gives none (then also the kind). A kind outside the list is logged and leaves the host alone. Main
// thread only.
class ServiceSelect final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "ServiceSelect";

    ServerIPType serverIPType = ServerIPType::本机;
    std::vector<std::string> ips;

protected:
    void OnCreate() override;
};

}  // namespace game
