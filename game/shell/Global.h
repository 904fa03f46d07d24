#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/collections/MyDictionary.h"
#include "framework/base/math/Color.h"
#include "framework/client/core/NetworkState.h"
#include "game/data/config/Tables.h"
#include "game/data/records/AshgroveHashProto.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/SrcMonoSingleton.h"
#include "game/shell/ui/GameLookups.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Resources.h"
#include "platform/runtime/Boxed.h"

namespace Net::Client {
class ClientBase;
}

namespace game {

// The game-state holder: the one global player record, the configuration tables, the entity templates
// and the icon lists; it follows the connection and applies the server's pushes. Start-up (OnInit)
// binds it to the network client, builds the tables (a table that fails is logged once with its file,
// row and column and the application quits), loads templates and icons and applies the stored volumes. The
// pushes reach it only after StartRpc, and only through the nine handlers of its call table (GlobalRpc.cpp);
// each push is outside input: a value of the wrong kind, an unknown row or a bad part is logged and dropped.
// Main thread only.
class Global : public SrcFramework::SrcMonoSingleton<Global>,
               public Net::Share::INetworkHandle,
               public IGameLookups {
public:
    static constexpr std::string_view kFullTypeName = "Global";
    using PropMap = Net::System::MyDictionary<int32_t, int32_t>;
    using Sprites = std::vector<std::shared_ptr<const platform::Sprite>>;

    Global() = default;
    ~Global() override;

    // ---- shared by all ----
    // The global player record: null until login succeeds. Setting it keeps every role's worn array at
    // six slots (padded or cut, with a log line), as every reader indexes slots 0 to 5.
    static const std::shared_ptr<Ashgrove::UserinfoData>& player();
    static void SetPlayer(std::shared_ptr<Ashgrove::UserinfoData> value);
    // The configuration tables; the invalid-operation error before start-up built them.
    static const cfg::Tables& tables();

    // ---- scene values ----
    std::string Version;
    // The configuration files, each named after its table file; when the scene gives none, start-up
    // loads the folder "Config" of the resources.
    std::vector<std::shared_ptr<const platform::TextAsset>> configs;
    Sprites SkillIcons, BuffIcons, PropIcons, RoleIcons, EquipIcons;
    Sprites StarIcons, CurrencyIcons;
    // Entity templates by object name ("RolePrefab", "Monster"), as resource paths.
    std::map<std::string, std::string> prefabDic;
    std::map<std::string, std::shared_ptr<const platform::TextAsset>> configDic;

    // ---- start-up and the call table ----
    void OnInit() override;
    void InitConfig();
    void InitRes();
    // Registers this holder as a receiver of server calls and logs "添加RPC".
    void StartRpc();
    // Registers the holder's call table with the runtime (once per process): the eight pushes by name
    // and SignOut by name and by number 314, nothing else.
    static void RegisterRpcTable();

    // ---- connection events ----
    void OnConnected() override {}
    void OnConnectFailed() override {}
    void OnConnectLost() override;
    void OnDisconnect() override {}
    void OnTryToConnect() override {}
    void OnReconnect() override {}
    void OnCloseConnect() override {}
    void OnWhenQueuing(int32_t, int32_t) override {}
    void OnQueueCancellation() override {}
    void OnServerFull() override {}

    // ---- server pushes (GlobalPushes.cpp) ----
    void OnUserInfoChange(AshgroveHashProto type, platform::Boxed value);
    void OnAddNewRole(std::shared_ptr<Ashgrove::RoleData> data);
    void OnAddNewEquip(std::shared_ptr<Ashgrove::EquipData> data, bool isShowMsg);
    void OnRoleInfoChange(std::shared_ptr<Ashgrove::RoleData> data);
    void OnRemoveProp(int32_t propID, int32_t count);
    void OnAddProp(std::string str);
    void OnAddTask(std::shared_ptr<Ashgrove::TaskData> data);
    void OnAddPropDic(PropMap propDic);
    void SignOut();

    // ---- lookups for cells and record hooks ----
    const cfg::Tables& Tables() const override { return tables(); }
    std::shared_ptr<const platform::Sprite> PropIcon(std::string_view spriteName) const override;

    // "<color=#RRGGBBAA>" for a colour: its channels as upper-case hexadecimal, red first.
    static std::string ColorTag(const Net::Color& color);

protected:
    void OnDestroy() override;

private:
    // The dialog of a lost connection or a forced sign-out: either button quits.
    void ShowQuitDialog(const std::string& text, const std::string& title);
    std::shared_ptr<Net::Share::INetworkHandle> NetworkSelf();
    bool rpcStarted_ = false;
    std::weak_ptr<Net::Client::ClientBase> boundClient_;
};

}  // namespace game
