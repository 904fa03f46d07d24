#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/serialization/share/NetCmd.h"
#include "framework/server/IServerSendHandle.h"
#include "framework/server/NetPlayer.h"
#include "framework/server/NetScene.h"
#include "framework/server/ServerCore.h"

namespace Net::Server {

// The server of a player type and a scene type: the core with typed creation, typed access and the
// Instance of its type. Player derives from NetPlayer and Scene from NetScene<Player>, both default
// constructible. Transports derive from it; a host derives its server from a transport. Close it (or
// let it be destroyed) before what a derived class added is gone.
template <class Player, class Scene>
class ServerBase : public ServerCore, public IServerSendHandle<Player> {
    static_assert(std::is_base_of_v<NetPlayer, Player> && std::is_default_constructible_v<Player>);
    static_assert(std::is_base_of_v<NetScene<Player>, Scene> && std::is_default_constructible_v<Scene>);

public:
    using TypedPlayer = std::shared_ptr<Player>;
    using TypedScene = std::shared_ptr<Scene>;

    ServerBase() = default;
    ~ServerBase() override {
        StopThreads();
        ReleaseInstance();
    }

    // The first server of this type that was started, until it closes; null when none.
    static ServerBase* Instance() { return instance_.load(); }

    // ---- typed access ----
    static TypedPlayer PlayerOf(const PlayerPtr& client) { return std::static_pointer_cast<Player>(client); }
    static TypedScene SceneOf(const ScenePtr& scene) { return std::dynamic_pointer_cast<Scene>(scene); }
    TypedScene GetScene(const std::string& name) const { return SceneOf(Scenes[name]); }

    // ---- the send interface the scenes use ----
    void Multicast(std::span<const TypedPlayer> clients, bool reliable, uint8_t cmd,
                   const System::ByteArray& buffer, bool kernel, bool serialize) override {
        ServerCore::Multicast(CoreList(clients), reliable, cmd, buffer, kernel, serialize);
    }
    void SendRT(const TypedPlayer& client, uint8_t cmd, const System::ByteArray& buffer, bool kernel,
                bool serialize) override {
        ServerCore::SendRT(client, cmd, buffer, kernel, serialize);
    }
    using ServerCore::Multicast;
    using ServerCore::Send;
    using ServerCore::SendRT;
    // Every other multicast form over a list of this server's players.
    template <class... Args>
    void Multicast(const std::vector<TypedPlayer>& clients,
                   Args&&... args) requires(!std::is_same_v<Player, NetPlayer>) {
        ServerCore::Multicast(CoreList(std::span<const TypedPlayer>(clients)), std::forward<Args>(args)...);
    }

    // One tick of a registered scene of this server: its locked update with command OperationSync.
    void UpdateScene(NetSceneBase& scene) override {
        static_cast<Scene&>(scene).UpdateLock(*this, Share::NetCmd::OperationSync);
    }

    // ---- creation ----
    PlayerPtr NewPlayer() const override { return std::make_shared<Player>(); }
    ScenePtr NewScene() const override { return std::make_shared<Scene>(); }
    bool IsServerScene(const NetSceneBase* scene) const override {
        return dynamic_cast<const Scene*>(scene) != nullptr;
    }
    // A new scene named MainSceneName of capacity 1000.
    ScenePtr OnAddDefaultScene() override {
        auto scene = std::make_shared<Scene>();
        scene->Name = MainSceneName();
        scene->Capacity = 1000;
        return scene;
    }

protected:
    void ClaimInstance() override {
        ServerBase* none = nullptr;
        instance_.compare_exchange_strong(none, this);
    }
    void ReleaseInstance() override {
        ServerBase* self = this;
        instance_.compare_exchange_strong(self, nullptr);
    }

private:
    static std::vector<PlayerPtr> CoreList(std::span<const TypedPlayer> clients) {
        return std::vector<PlayerPtr>(clients.begin(), clients.end());
    }

    static inline std::atomic<ServerBase*> instance_{nullptr};
};

}  // namespace Net::Server
