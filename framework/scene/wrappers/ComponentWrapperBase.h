#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/scene/NetworkBehaviour.h"
#include "framework/scene/wrappers/MemberTable.h"
#include "framework/scene/wrappers/SlotCache.h"
#include "platform/engine/Handle.h"

namespace BuildComponent {

// The trailing arguments of every synced method: send even when nothing changed, and send again
// `executeNumber` times, every `time` seconds, on the shared timer.
struct CallOptions {
    bool always = false;
    int32_t executeNumber = 0;
    float time = 0;
};

// The mechanics every component wrapper shares, driven by the wrapper's member table. A property set
// through the wrapper changes the engine object at once and sends its value (command BuildComponent,
// the sender's user id) unless it equals the cached one; a synced method only sends its call, and every
// peer, the caller included, runs it when the operation comes back. Received operations reach only the
// table's rows: another command than BuildComponent, any other member id, a payload that does not decode, or
// arguments of another type or number are logged and dropped.
//
// Timed re-sends run on the thread that steps the shared timer (by default the event thread). They hold
// the call's prepared operation, its arguments and the wrapper's cache weakly: once the wrapper is
// destroyed they send nothing. Everything else runs on the main thread.
class ComponentWrapperBase : public Net::Component::NetworkBehaviour {
public:
    // When set, each send tick sends the properties changed on the engine object directly.
    bool autoCheck = false;

    const MemberTable& Table() const { return table_; }
    // The cached value of a member id (null when the slot is empty), and the cache's length.
    platform::Boxed CachedValue(int32_t id) const;
    size_t CacheLength() const { return state_->fields.Length(); }
    // The timer event id of a method's pending re-sends (0: never set up); no slots without methods.
    int32_t EventId(int32_t id) const;
    size_t EventIdCount() const { return state_->eventsId.size(); }

    // The setter and the synced call, by boxed values (the typed faces are on ComponentWrapper).
    void SetProperty(const PropertyEntry& property, const platform::Boxed& value);
    void CallMethod(const MethodEntry& method, const std::vector<platform::Boxed>& args,
                    const CallOptions& options);

    void OnNetworkOperationHandler(const Net::Share::Operation& opt) override;
    void OnPropertyAutoCheck() override;

protected:
    explicit ComponentWrapperBase(const MemberTable& table);
    // A copy (of a template) keeps the table and the auto-check flag and starts with an empty cache.
    ComponentWrapperBase(const ComponentWrapperBase& other);

    // The mirrored engine object, found on this wrapper's scene object, or null.
    virtual platform::EngineObject* FindTarget() = 0;
    // The mirrored engine object, looked up (and the cache primed from it) on first use; null when the
    // scene object has none.
    platform::EngineObject* Target();

    void OnCreate() override { Target(); }
    void OnDestroy() override;

private:
    struct State {
        explicit State(const MemberTable& table);
        SlotCache fields;
        std::vector<int32_t> eventsId;
        std::atomic<bool> live{true};
    };
    struct Outgoing;
    class Resend;

    // The operation of a member, or false (logged) when this wrapper cannot send: not yet attached to
    // a network object, or no client.
    bool Prepare(int32_t memberId, Outgoing& out) const;
    void ScheduleResends(const MethodEntry& method, const Outgoing& out,
                         const std::vector<platform::Boxed>& args, const CallOptions& options);
    void ReceiveProperty(const PropertyEntry& property, const Net::Share::Operation& opt);
    void ReceiveCall(const MethodEntry& method, const Net::Share::Operation& opt);
    void Note(int32_t memberId, std::string_view what) const;

    const MemberTable& table_;
    std::shared_ptr<State> state_;
    platform::Handle<platform::EngineObject> target_;
};

}  // namespace BuildComponent
