/*
 * Lets the player pick a server address and connect to it. The drop-down writes the chosen entry
 * of ips into the shared ClientManager, and OnSelect connects through that same manager, so a
 * choice counts only if made before the button is clicked.
 */
#include "game/shell/UI_Server.h"

#include "framework/client/manager/ClientManager.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/UIComponent.h"
#include "platform/engine/Engine.h"
#include "platform/store/StoreServices.h"

namespace game {

using SrcFramework::Runtime::Component::UIComponent;

void UI_Server::OnStart() {
    // Filled before the listeners are added, since the drop-down's index is looked up in this
    // list.
    if (ips.empty()) ips = platform::store::StoreServices::Of(GetEngine()).Settings().serverChoices;
    platform::Handle<UI_Server> self(this);
    if (Server_DropDown.Alive())
        Server_DropDown->onValueChanged.AddListener([self](int32_t index) {
            auto* manager = Net::Component::ClientManager::I();
            // With three entries, indexes 0 to 2 are taken, while -1 and 3 leave the manager's
            // address as it was.
            if (!self.Alive() || manager == nullptr || index < 0 ||
                static_cast<size_t>(index) >= self->ips.size())
                return;
            manager->ip = self->ips[static_cast<size_t>(index)];
        });
    if (SelectBtn.Alive())
        SelectBtn->onClick.AddListener([self] {
            if (self.Alive()) self->select_ = self->OnSelect();
        });
}

platform::Task<> UI_Server::OnSelect() {
    platform::Handle<UI_Server> self(this);
    auto* manager = Net::Component::ClientManager::I();
    // Stays false when there is no manager, which then ends in the same dialog as a failed
    // connection.
    bool connected = false;
    if (manager != nullptr) connected = co_await manager->Connect();
    if (!connected) {
        PopMessageMananger::I()->ShowDialog("服务器连接失败,请重试", "", {}, {}, "确定", "取消");
        co_return;
    }
    // Only the closing depends on this window; the login window opens even if this one was
    // destroyed during the wait.
    if (self.Alive()) self->CloseUI();
    UIComponent::OpenUI("UI_Login");
}

}  // namespace game
