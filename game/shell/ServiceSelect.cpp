/*
 * Picks the server host at creation and writes it into the client manager on the same scene
 * object, so it has to run before the first connect for that connect to use it.
 */
#include "game/shell/ServiceSelect.h"

#include <fmt/format.h>

#include "framework/client/manager/ClientManager.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/store/StoreServices.h"

namespace game {

void ServiceSelect::OnCreate() {
    if (ips.empty()) {
        const auto& settings = platform::store::StoreServices::Of(GetEngine()).Settings();
        ips = settings.serverHosts;
        serverIPType = static_cast<ServerIPType>(settings.serverType);
    }
    auto* manager = GetSceneObject().GetComponent<Net::Component::ClientManager>();
    const auto index = static_cast<size_t>(serverIPType);
    // A negative kind becomes a huge index in the cast, so this one comparison rejects it as well;
    // kind 2 with two hosts is also refused.
    if (manager == nullptr || index >= ips.size()) {
        platform::Console::LogError(fmt::format("ServiceSelect: no client manager or no host of kind {0}",
                                                static_cast<int32_t>(serverIPType)));
        return;
    }
    manager->ip = ips[index];
}

}  // namespace game
