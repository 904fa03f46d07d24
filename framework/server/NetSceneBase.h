#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/base/collections/FastList.h"
#include "framework/serialization/ByteArray.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"
#include "platform/runtime/Boxed.h"

namespace Net::Server {

class NetPlayer;
class ThreadGroup;

// What every server scene has whatever its player type: its name, its membership token, its pending
// operations and their encoders, its tick counters and its lock. NetScene<Player> adds the typed
// player list and the membership and tick algorithms; the server core reaches scenes through the
// virtual members here. Scenes are held by std::shared_ptr (the server's scene table owns them).
//
// The lock is the scene's one re-entrant lock; the operation list is only touched under it. A thread
// that ticks a scene (its lock held through the players' OnUpdate) never waits for another scene's
// lock: a membership change or an operation for another scene asked for there is put off until the
// tick has let go of its lock (TickScope), so two ticks moving players in opposite directions cannot
// each hold one lock and wait for the other.
class NetSceneBase : public std::enable_shared_from_this<NetSceneBase> {
public:
    using SerializeOpt = std::function<System::ByteArray(const Share::OperationList&)>;
    using SerializeRpc = std::function<System::ByteArray(const Share::RPCModel&)>;

    NetSceneBase();
    explicit NetSceneBase(int32_t number);
    virtual ~NetSceneBase() = default;
    NetSceneBase(const NetSceneBase&) = delete;
    NetSceneBase& operator=(const NetSceneBase&) = delete;

    // Unique within a server; set by the creator before the scene is registered.
    std::string Name;
    // Planned number of players; only IsFull reads it.
    int32_t Capacity = 0;
    // Most operations in one packet; at least 1.
    int32_t Split = 500;
    bool SendOperationReliable = false;
    // The receive group serving this scene's players (TCP transports); null otherwise.
    std::shared_ptr<ThreadGroup> Group;
    // Operation frame counter: +1 on every tick that sends operations (wraps).
    uint32_t frame = 0;
    // Ticks completed in the previous whole second, and so far in this one.
    std::atomic<int32_t> preFps{0};
    std::atomic<int32_t> currFps{0};
    int32_t FPS() const { return preFps.load(); }
    // Installed by the server when it registers the scene.
    SerializeOpt onSerializeOpt;
    SerializeRpc onSerializeRpc;

    // The membership token: a value of this scene object alone, never 0 or -1.
    int32_t hash() const { return hash_; }
    std::recursive_mutex& SyncRoot() const { return mutex_; }

    virtual int32_t Count() const = 0;
    int32_t SceneNumber() const { return Count(); }
    bool IsFull() const { return Count() >= Capacity; }

    // ---- operations ----
    void AddOperation(const std::string& func, std::vector<platform::Boxed> pars);
    void AddOperation(uint16_t func, std::vector<platform::Boxed> pars);
    // Encodes the call with onSerializeRpc (outside the lock) and appends it as Operation(cmd, bytes);
    // raises when the scene has no encoder (it was never registered).
    virtual void AddOperation(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars);
    virtual void AddOperation(uint8_t cmd, uint16_t func, std::vector<platform::Boxed> pars);
    virtual void AddOperation(const Share::Operation& opt);
    virtual void AddOperations(const std::vector<Share::Operation>& opts);
    void RemoveOperations();
    int32_t OperationCount() const;

    // ---- for the server core ----
    // The players now in the scene (a snapshot taken under the lock).
    virtual std::vector<std::shared_ptr<NetPlayer>> PlayerList() const = 0;
    // Membership through the base: the player must be of the scene's player type.
    virtual void AddPlayerBase(const std::shared_ptr<NetPlayer>& client) = 0;
    virtual void RemoveBase(const std::shared_ptr<NetPlayer>& client) = 0;
    // A member's operation batch that the player itself did not take.
    virtual void OnOperationSyncBase(const std::shared_ptr<NetPlayer>& client,
                                     const Share::OperationList& list) = 0;
    // Every player leaves; the list ends empty.
    virtual void RemoveAll() = 0;
    // RemoveAll, then OnRemove (outside the lock): the server drops the scene.
    void RemoveScene();
    virtual void OnRemove();

    // "{0}:{1}/{2} opts:{3}": name, players, capacity, pending operations.
    virtual std::string ToString() const;

    // Marks the calling thread as ticking `scene` while it lives; the changes put off meanwhile run
    // when it ends (declare it before the scene's lock, so they run after the lock is left).
    class TickScope {
    public:
        explicit TickScope(const NetSceneBase& scene);
        ~TickScope();
        TickScope(const TickScope&) = delete;
        TickScope& operator=(const TickScope&) = delete;

    private:
        const NetSceneBase* previous_;
    };

protected:
    // True when `change` was put off: the calling thread ticks another scene (whose lock it holds) than
    // this one or `also`.
    bool DeferredFromOtherTick(std::function<void()> change, const NetSceneBase* also = nullptr) const;
    void AppendEncoded(uint8_t cmd, const Share::RPCModel& call);
    // The pending operations; under the lock.
    System::FastList<Share::Operation> operations;

private:
    static int32_t NextHash();

    const int32_t hash_;
    mutable std::recursive_mutex mutex_;
};

}  // namespace Net::Server
