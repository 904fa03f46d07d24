/*
 * Collects a scene's pending operations under its lock and puts off changes that a ticking thread
 * asks of another scene. While a TickScope lives, a thread-local pointer names the ticked scene;
 * AddOperation and AddOperations check it through DeferredFromOtherTick and may queue themselves
 * for later. The outermost scope's destructor runs that queue. Calls by name or number are encoded
 * to bytes first and then take the same path as ready operations.
 */
#include "framework/server/NetSceneBase.h"

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

namespace {
// The scene this thread is ticking, and the changes for other scenes put off until that tick ends.
thread_local const NetSceneBase* t_ticking = nullptr;
thread_local std::vector<std::function<void()>> t_deferred;
}  // namespace

NetSceneBase::TickScope::TickScope(const NetSceneBase& scene) : previous_(t_ticking) {
    t_ticking = &scene;
}

NetSceneBase::TickScope::~TickScope() {
    t_ticking = previous_;
    // A nested scope leaves the queue to the outermost one, because the outer scene's lock may
    // still be held. With the pointer back at null, the changes run below take effect directly
    // instead of being put off again.
    if (previous_ != nullptr) return;
    // Each change may put off others only while a tick runs, so the list ends empty.
    while (!t_deferred.empty()) {
        std::vector<std::function<void()>> changes;
        // The batch is moved out first, so a change that itself ticks a scene and puts off more
        // adds to a fresh list, not to the one being iterated.
        changes.swap(t_deferred);
        for (auto& change : changes) {
            try {
                // An exception leaving a destructor would end the process, so it is logged here,
                // and the remaining changes still run.
                change();
            } catch (const std::exception& error) {
                Event::NDebug::LogError("场景更新异常:" + platform::FullTextOf(error));
            }
        }
    }
}

bool NetSceneBase::DeferredFromOtherTick(std::function<void()> change, const NetSceneBase* also) const {
    if (t_ticking == nullptr) return false;
    // While scene A ticks, a change on A alone runs at once, a change on B is put off, and so is a
    // change on A that names B in `also`.
    if (t_ticking == this && (also == nullptr || also == this)) return false;
    t_deferred.push_back(std::move(change));
    return true;
}

NetSceneBase::NetSceneBase() : hash_(NextHash()) {}

NetSceneBase::NetSceneBase(int32_t number) : NetSceneBase() {
    Capacity = number;
}

int32_t NetSceneBase::NextHash() {
    // A counter rather than an address hash, which two live scenes may share. 0 and -1 are the
    // tokens of a player outside any scene, so the counter skips them when it wraps.
    static std::atomic<int32_t> last{0};
    for (;;) {
        // The atomic increment gives two threads that create scenes at the same moment different
        // numbers; the first token is 1.
        const int32_t next = last.fetch_add(1) + 1;
        if (next != 0 && next != -1) return next;
    }
}

void NetSceneBase::AddOperation(const std::string& func, std::vector<platform::Boxed> pars) {
    AddOperation(Share::NetCmd::CallRpc, func, std::move(pars));
}

void NetSceneBase::AddOperation(uint16_t func, std::vector<platform::Boxed> pars) {
    AddOperation(Share::NetCmd::CallRpc, func, std::move(pars));
}

void NetSceneBase::AddOperation(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) {
    AppendEncoded(cmd, Share::RPCModel(0, func, std::move(pars)));
}

void NetSceneBase::AddOperation(uint8_t cmd, uint16_t func, std::vector<platform::Boxed> pars) {
    AppendEncoded(cmd, Share::RPCModel(0, func, std::move(pars)));
}

void NetSceneBase::AppendEncoded(uint8_t cmd, const Share::RPCModel& call) {
    if (!onSerializeRpc) {
        throw platform::InvalidOperationException("The scene " + Name +
                                                  " has no call encoder: register it first.");
    }
    const System::ByteArray bytes = onSerializeRpc(call);
    // An encoder result that tests false becomes an operation with an empty body.
    AddOperation(Share::Operation(cmd, bytes ? *bytes : std::vector<uint8_t>{}));
}

void NetSceneBase::AddOperation(const Share::Operation& opt) {
    // The closure owns a copy of the operation and a reference to the scene, so both outlive the
    // caller until the change runs. It is built even when nothing is put off, so the scene must
    // already be held by a shared_ptr.
    if (DeferredFromOtherTick([self = shared_from_this(), opt] { self->AddOperation(opt); })) return;
    std::lock_guard lock(mutex_);
    operations.Add(opt);
}

void NetSceneBase::AddOperations(const std::vector<Share::Operation>& opts) {
    if (DeferredFromOtherTick([self = shared_from_this(), opts] { self->AddOperations(opts); })) return;
    std::lock_guard lock(mutex_);
    operations.AddRange(opts);
}

void NetSceneBase::RemoveOperations() {
    std::lock_guard lock(mutex_);
    operations.Clear();
}

int32_t NetSceneBase::OperationCount() const {
    std::lock_guard lock(mutex_);
    return operations.Count();
}

void NetSceneBase::RemoveScene() {
    RemoveAll();
    OnRemove();
}

void NetSceneBase::OnRemove() {}

std::string NetSceneBase::ToString() const {
    return fmt::format("{0}:{1}/{2} opts:{3}", Name, Count(), Capacity, OperationCount());
}

}  // namespace Net::Server
