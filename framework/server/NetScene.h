#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <type_traits>
#include <vector>

#include "framework/base/collections/FastList.h"
#include "framework/serialization/share/Operation.h"
#include "framework/server/IServerSendHandle.h"
#include "framework/server/NetPlayer.h"
#include "framework/server/NetSceneBase.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

// The server's room: a named set of players of type Player (NetPlayer or a class derived from it) and
// the operations waiting to be relayed to them. On each scene tick the server calls UpdateLock, which
// runs every player's OnUpdate and sends the pending operations to all players as packets of at most
// Split operations, all carrying the scene's new frame number. A game customises it through the hooks
// OnEnter, OnBeginExit, OnExit, OnRemove and the virtual operations. Make scenes with std::make_shared.
//
// Moving a player between scenes never holds two scene locks: the player leaves its old scene (under
// that scene's lock) before the new scene's lock is taken, so moves in opposite directions at the same
// moment cannot block each other. The hooks run in the same order as a move inside one hold would.
template <class Player>
class NetScene : public NetSceneBase {
    static_assert(std::is_base_of_v<NetPlayer, Player>, "a scene's players derive from NetPlayer");

public:
    using PlayerPtr = std::shared_ptr<Player>;

    NetScene() = default;
    explicit NetScene(int32_t number) : NetSceneBase(number) {}

    // A scene of type S (this class or one derived from it) of capacity `number` holding `client`.
    template <class S = NetScene>
    static std::shared_ptr<S> New(const PlayerPtr& client, int32_t number) {
        auto scene = std::make_shared<S>(number);
        scene->AddPlayer(client);
        return scene;
    }

    // The players now in the scene, in no guaranteed order (a removal moves the last one into the freed
    // place). Touch it under SyncRoot.
    System::FastList<PlayerPtr> Players;
    System::FastList<PlayerPtr>& Clients() { return Players; }
    int32_t Count() const override { return Players.Count(); }

    // ---- membership ----
    void AddPlayer(const PlayerPtr& client) {
        if (!client || client->SceneHash.load() == hash()) return;
        LeaveOtherScene(client);
        std::lock_guard lock(SyncRoot());
        AddPlayerInternal(client);
    }
    // Every player `collection` held when the call began, in its order; the collection may be another
    // scene's own player list (copied here, so its shrinking does not matter).
    void AddPlayers(std::vector<PlayerPtr> collection) {
        for (const PlayerPtr& client : collection) AddPlayer(client);
    }
    void AddPlayers(const System::FastList<PlayerPtr>& collection) {
        AddPlayers(std::vector<PlayerPtr>(collection.Items().begin(),
                                          collection.Items().begin() + collection.Count()));
    }
    // The join steps; the caller holds the lock.
    void AddPlayerInternal(const PlayerPtr& client) {
        if (!client || client->SceneHash.load() == hash()) return;
        if (auto* other = OtherSceneOf(*client)) other->Remove(client);
        client->SetSceneName(Name);
        client->SetScene(shared_from_this());
        if (Group) client->Group.store(Group);
        Players.Add(client);
        OnEnter(client);
        client->OnEnter();
        client->SceneHash.store(hash());
    }
    void Remove(const PlayerPtr& client) {
        std::lock_guard lock(SyncRoot());
        if (!client || client->SceneHash.load() != hash()) return;
        OnBeginExit(client);
        Players.Remove(client);
        // The player-exit operation (114): the others drop its objects before its user id is handed on.
        AddOperation(Share::Operation(114, client->UserID.load()));
        OnExit(client);
        client->OnExit();
        client->SetScene(nullptr);
        client->SetSceneName({});
        client->SceneHash.store(-1);
    }
    void RemoveAll() override {
        std::lock_guard lock(SyncRoot());
        for (const PlayerPtr& client : PlayersNow()) Remove(client);
        Players.Clear();
    }

    // ---- hooks ----
    virtual void OnEnter(const PlayerPtr&) {}
    virtual void OnBeginExit(const PlayerPtr&) {}
    virtual void OnExit(const PlayerPtr&) {}
    // A member's operation batch that the player itself did not take: its operations are appended; its
    // own frame number is not kept.
    virtual void OnOperationSync(const PlayerPtr&, const Share::OperationList& list) {
        AddOperations(list.operations);
    }

    // ---- tick and packets ----
    void UpdateLock(IServerSendHandle<Player>& handle, uint8_t cmd) {
        std::lock_guard lock(SyncRoot());
        Update(handle, cmd);
    }
    // The caller holds the lock. No players: nothing is sent, the frame stays, the operations wait.
    virtual void Update(IServerSendHandle<Player>& handle, uint8_t cmd) {
        const int32_t n = Players.Count();
        if (n == 0) return;
        for (int32_t i = 0; i < n; ++i) {
            // A hook may take players out meanwhile; the indexer then reads an empty slot.
            if (const PlayerPtr& client = Players[i]) client->OnUpdate();
        }
        int32_t m = operations.Count();
        if (m == 0) return;
        frame += 1;
        const int32_t split = Split < 1 ? 1 : Split;
        while (m > split) {
            OnPacket(handle, cmd, split);
            m -= split;
        }
        OnPacket(handle, cmd, m);
    }
    virtual void OnPacket(IServerSendHandle<Player>& handle, uint8_t cmd, int32_t count) {
        OnPacket(handle, cmd, count, Players, operations);
    }
    // The first `count` operations as one batch to every player of the list (a raw record body).
    virtual void OnPacket(IServerSendHandle<Player>& handle, uint8_t cmd, int32_t count,
                          System::FastList<PlayerPtr>& players, System::FastList<Share::Operation>& opts) {
        const System::ByteArray bytes = Encode(count, opts);
        handle.Multicast(
            std::span<const PlayerPtr>(players.Items().data(), static_cast<size_t>(players.Count())),
            SendOperationReliable, cmd, bytes, false, false);
    }
    // The same batch to one player's reliable queue.
    virtual void OnPacket(IServerSendHandle<Player>& handle, uint8_t cmd, int32_t count,
                          const PlayerPtr& client, System::FastList<Share::Operation>& opts) {
        handle.SendRT(client, cmd, Encode(count, opts), false, false);
    }

    // ---- for the server core ----
    std::vector<std::shared_ptr<NetPlayer>> PlayerList() const override {
        std::lock_guard lock(SyncRoot());
        return {Players.Items().begin(), Players.Items().begin() + Players.Count()};
    }
    void AddPlayerBase(const std::shared_ptr<NetPlayer>& client) override { AddPlayer(Typed(client)); }
    void RemoveBase(const std::shared_ptr<NetPlayer>& client) override { Remove(Typed(client)); }
    void OnOperationSyncBase(const std::shared_ptr<NetPlayer>& client,
                             const Share::OperationList& list) override {
        OnOperationSync(Typed(client), list);
    }

private:
    std::vector<PlayerPtr> PlayersNow() const {
        return {Players.Items().begin(), Players.Items().begin() + Players.Count()};
    }
    // The player's scene when it is another scene of this kind.
    NetScene* OtherSceneOf(const Player& client) const {
        auto* other = dynamic_cast<NetScene*>(client.Scene().get());
        return other == this ? nullptr : other;
    }
    void LeaveOtherScene(const PlayerPtr& client) {
        const std::shared_ptr<NetSceneBase> current = client->Scene();
        if (auto* other = dynamic_cast<NetScene*>(current.get()); other != nullptr && other != this)
            other->Remove(client);
    }
    System::ByteArray Encode(int32_t count, System::FastList<Share::Operation>& opts) {
        if (!onSerializeOpt) {
            throw platform::InvalidOperationException("The scene " + Name +
                                                      " has no operation encoder: register it first.");
        }
        return onSerializeOpt(Share::OperationList(frame, opts.GetRemoveRange(0, count)));
    }
    static PlayerPtr Typed(const std::shared_ptr<NetPlayer>& client) {
        if (!client) return nullptr;
        auto typed = std::dynamic_pointer_cast<Player>(client);
        if (!typed) throw platform::InvalidCastException("The player is not of the scene's player type.");
        return typed;
    }
};

}  // namespace Net::Server
