/*
 * Keeps an engine object and its peers in step through queued network operations. SetProperty
 * caches and applies a value before sending it, while CallMethod caches the arguments and only
 * sends the call, with Resend repeating it on request. Coming in, OnNetworkOperationHandler looks
 * up the member id and hands the operation to ReceiveProperty or ReceiveCall. Both directions
 * write the same slot cache, which decides whether a later set or call counts as a change.
 */
#include "framework/scene/wrappers/ComponentWrapperBase.h"

#include <any>
#include <exception>
#include <string>

#include <fmt/format.h>

#include "framework/base/scheduling/ThreadManager.h"
#include "framework/scene/Command.h"
#include "framework/scene/ISceneClient.h"
#include "framework/scene/NetworkObject.h"
#include "framework/scene/wrappers/WrapperTypes.h"
#include "framework/serialization/NetConvertFast2.h"
#include "platform/engine/Console.h"
#include "platform/engine/SceneObject.h"

namespace BuildComponent {

using Net::Share::Operation;

struct ComponentWrapperBase::Outgoing {
    Operation op;
    std::shared_ptr<Net::Component::ISceneClient> client;
};

// One series of timed re-sends: writes the captured arguments into their slots again and queues the
// prepared operation. Holds the cache and the client weakly, so it keeps nothing of the scene alive.
class ComponentWrapperBase::Resend {
public:
    Resend(std::weak_ptr<State> state, std::weak_ptr<Net::Component::ISceneClient> client, Operation op,
           std::vector<platform::Boxed> args)
        : state_(std::move(state)), client_(std::move(client)), op_(std::move(op)), args_(std::move(args)) {}

    // The live flag is tested as well as the lock, because a destroyed wrapper can still own its
    // State for a while. For index2 23 the first argument goes back to slot 24, so a later
    // CallMethod is compared with the arguments last re-sent.
    void Run() const {
        std::shared_ptr<State> state = state_.lock();
        if (!state || !state->live.load()) return;
        for (size_t i = 0; i < args_.size(); ++i) {
            state->fields.Write(op_.index2 + 1 + static_cast<int32_t>(i), args_[i]);
        }
        if (auto client = client_.lock()) client->AddOperation(op_);
    }

private:
    std::weak_ptr<State> state_;
    std::weak_ptr<Net::Component::ISceneClient> client_;
    Operation op_;
    std::vector<platform::Boxed> args_;
};

// Event ids are indexed by a method's own id, hence a vector as long as the cache; without methods
// it is empty and EventId answers 0.
ComponentWrapperBase::State::State(const MemberTable& table)
    : fields(static_cast<size_t>(table.CacheLength())),
      eventsId(table.HasMethods() ? static_cast<size_t>(table.CacheLength()) : 0, 0) {}

ComponentWrapperBase::ComponentWrapperBase(const MemberTable& table)
    : table_(table), state_(std::make_shared<State>(table)) {}

// The new State gives the copy its own live flag and timer event ids, so destroying one wrapper
// does not silence the other's re-sends. The target handle is not copied, and the copy finds its
// own engine object.
ComponentWrapperBase::ComponentWrapperBase(const ComponentWrapperBase& other)
    : NetworkBehaviour(other),
      autoCheck(other.autoCheck),
      table_(other.table_),
      state_(std::make_shared<State>(other.table_)) {}

platform::Boxed ComponentWrapperBase::CachedValue(int32_t id) const {
    std::shared_ptr<const platform::Boxed> value = state_->fields.Read(id);
    return value ? *value : platform::Boxed();
}

int32_t ComponentWrapperBase::EventId(int32_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= state_->eventsId.size()) return 0;
    return state_->eventsId[static_cast<size_t>(id)];
}

platform::EngineObject* ComponentWrapperBase::Target() {
    if (platform::EngineObject* bound = target_.Get()) return bound;
    RegisterWrapperTypes();
    platform::EngineObject* found = FindTarget();
    if (found == nullptr) return nullptr;
    target_ = found;
    // Only property slots are primed, so the first set or auto-check compares with the value the
    // object already has. Argument slots stay empty until a call is made or received.
    for (const PropertyEntry* property : table_.Properties()) {
        state_->fields.Write(property->Id(), property->Read(*found));
    }
    return found;
}

void ComponentWrapperBase::Note(int32_t memberId, std::string_view what) const {
    platform::Console::Log(fmt::format("{0}: 组件包装成员{1}: {2}", Name(), memberId, what));
}

// The uid and buffer are left to the caller. The three indices address the member for the
// receiver: network object, component, then member id.
bool ComponentWrapperBase::Prepare(int32_t memberId, Outgoing& out) const {
    Net::Component::NetworkObject* object = NetObj();
    if (object == nullptr) {
        Note(memberId, "尚未挂到网络物体上, 只在本地生效, 未发送.");
        return false;
    }
    out.client = object->FindClientShared();
    if (!out.client) {
        Note(memberId, "没有客户端, 只在本地生效, 未发送.");
        return false;
    }
    out.op = Operation(Net::Component::Command::BuildComponent, object->Identity());
    out.op.index = object->registerObjectIndex;
    out.op.index1 = NetComponentID();
    out.op.index2 = memberId;
    return true;
}

// Target comes first because it may prime the slot that the comparison reads. The cache and the
// object change before Prepare, so a wrapper that cannot send still changes its own object.
void ComponentWrapperBase::SetProperty(const PropertyEntry& property, const platform::Boxed& value) {
    platform::EngineObject* target = Target();
    if (target == nullptr) {
        Note(property.Id(), "没有被同步的组件, 设置已忽略.");
        return;
    }
    if (property.Refuses(value)) return;
    if (property.SameAsSlot(value, state_->fields.Read(property.Id()).get())) return;
    state_->fields.Write(property.Id(), value);
    property.Apply(*target, value);
    Outgoing out;
    if (!Prepare(property.Id(), out)) return;
    // ReceiveProperty drops operations with this client's own uid, so the value applied above is
    // not applied again when it comes back.
    out.op.uid = out.client->UID();
    out.op.buffer = property.Encode(value);
    out.client->AddOperation(out.op);
}

// args must hold at least ArgCount entries, since they are indexed without a check. Argument i
// lives in slot Id + 1 + i: method 20 with two arguments compares and fills slots 21 and 22. The
// engine object is not touched until the operation returns through ReceiveCall.
void ComponentWrapperBase::CallMethod(const MethodEntry& method, const std::vector<platform::Boxed>& args,
                                      const CallOptions& options) {
    const int32_t first = method.Id() + 1;
    bool unchanged = true;
    for (int32_t i = 0; i < method.ArgCount(); ++i) {
        // Every comparison is made, also after the first difference.
        unchanged =
            method.SameArgAsSlot(i, args[static_cast<size_t>(i)], state_->fields.Read(first + i).get()) &&
            unchanged;
    }
    // A method without arguments has nothing that can differ, so it is sent only with
    // options.always.
    if (unchanged && !options.always) return;
    for (int32_t i = 0; i < method.ArgCount(); ++i)
        state_->fields.Write(first + i, args[static_cast<size_t>(i)]);
    Outgoing out;
    if (!Prepare(method.Id(), out)) return;
    Net::Share::RPCModel call;
    call.pars = args;
    out.op.uid = 0;
    out.op.buffer = Net::Serialize::NetConvertFast2::SerializeModel(call);
    out.client->AddOperation(out.op);
    if (options.executeNumber > 0) ScheduleResends(method, out, args, options);
}

// The event kept under the method's id is removed before the new one is added, so a new series
// replaces the old. With executeNumber 3 and time 0.5 the call goes out at once and then three
// more times, half a second apart.
void ComponentWrapperBase::ScheduleResends(const MethodEntry& method, const Outgoing& out,
                                           const std::vector<platform::Boxed>& args,
                                           const CallOptions& options) {
    Net::Event::TimerEvent& timer = Net::Event::ThreadManager::Event();
    int32_t& eventId = state_->eventsId[static_cast<size_t>(method.Id())];
    timer.RemoveEvent(eventId);
    auto series = std::make_shared<const Resend>(state_, out.client, out.op, args);
    eventId = timer.AddEvent(
        options.time, options.executeNumber, [series](const std::any&) { series->Run(); }, std::any(), false);
}

void ComponentWrapperBase::OnNetworkOperationHandler(const Operation& opt) {
    // Another command in this slot (a Transform's child number) names no member of the table.
    if (opt.cmd != Net::Component::Command::BuildComponent) {
        Note(opt.index2, fmt::format("不是组件操作(指令{0}), 操作已忽略.", opt.cmd));
        return;
    }
    // Find answers only for a row's own id, so an operation that names an argument slot or a
    // vacant id ends here.
    const MemberEntry* row = table_.Find(opt.index2);
    if (row == nullptr) {
        Note(opt.index2, "不是可同步的属性或方法, 操作已忽略.");
        return;
    }
    if (const PropertyEntry* property = row->AsProperty()) {
        ReceiveProperty(*property, opt);
    } else {
        ReceiveCall(*row->AsMethod(), opt);
    }
}

void ComponentWrapperBase::ReceiveProperty(const PropertyEntry& property, const Operation& opt) {
    Net::Component::NetworkObject* object = NetObj();
    Net::Component::ISceneClient* client = object != nullptr ? object->FindClient() : nullptr;
    // This client applied its own value when it was set.
    if (client != nullptr && opt.uid == client->UID()) return;
    // Must precede the cache write below: a first lookup primes every property slot from the
    // object and would overwrite the received value.
    platform::EngineObject* target = Target();
    if (target == nullptr) {
        Note(property.Id(), "没有被同步的组件, 操作已忽略.");
        return;
    }
    platform::Boxed value;
    try {
        Net::System::Segment payload(Net::System::NewByteArray(opt.buffer), false);
        value = property.Decode(payload);
    } catch (const std::exception& error) {
        platform::Console::LogError(fmt::format("{0}: 组件包装成员{1}的值无法解析, 操作已忽略: {2}", Name(),
                                                property.Id(), error.what()));
        return;
    }
    // Written directly, since SetProperty would send the value out again. Once it is applied, the
    // next OnPropertyAutoCheck finds object and slot equal and stays quiet.
    state_->fields.Write(property.Id(), value);
    try {
        property.Apply(*target, value);
    } catch (const std::exception& error) {
        platform::Console::LogError(
            fmt::format("{0}: 组件包装成员{1}的值无法应用: {2}", Name(), property.Id(), error.what()));
    }
}

// The argument count must match exactly. Received arguments are cached, so a later CallMethod here
// with the same ones counts as unchanged. A method without arguments never reads the payload.
void ComponentWrapperBase::ReceiveCall(const MethodEntry& method, const Operation& opt) {
    platform::EngineObject* target = Target();
    if (target == nullptr) {
        Note(method.Id(), "没有被同步的组件, 操作已忽略.");
        return;
    }
    std::vector<platform::Boxed> args;
    if (method.ArgCount() > 0) {
        Net::System::Segment payload(Net::System::NewByteArray(opt.buffer), false);
        Net::Share::FuncData call = Net::Serialize::NetConvertFast2::DeserializeModel(payload, false);
        if (call.error) {
            Note(method.Id(), "调用无法解析, 操作已忽略.");
            return;
        }
        // Arguments are cached as they are read; the first that is missing or of another type ends it.
        for (int32_t i = 0; i < method.ArgCount(); ++i) {
            if (static_cast<size_t>(i) >= call.pars.size()) {
                Note(method.Id(), fmt::format("调用只带{0}个参数, 需要{1}个, 操作已忽略.", call.pars.size(),
                                              method.ArgCount()));
                return;
            }
            const platform::Boxed& arg = call.pars[static_cast<size_t>(i)];
            state_->fields.Write(method.Id() + 1 + i, arg);
            if (!method.AcceptsArg(i, arg)) {
                Note(method.Id(), fmt::format("第{0}个参数的类型不符, 操作已忽略.", i + 1));
                return;
            }
            args.push_back(arg);
        }
        if (call.pars.size() > static_cast<size_t>(method.ArgCount())) {
            Note(method.Id(), fmt::format("调用带{0}个参数, 只需要{1}个, 操作已忽略.", call.pars.size(),
                                          method.ArgCount()));
            return;
        }
    }
    try {
        method.Invoke(*target, args);
    } catch (const std::exception& error) {
        platform::Console::LogError(
            fmt::format("{0}: 组件包装成员{1}的调用失败: {2}", Name(), method.Id(), error.what()));
    }
}

// Feeds every property's current value through SetProperty, whose comparison with the slot stops
// the unchanged ones. If a property goes from 1 to 2 directly on the object, this tick sends 2 and
// caches it, and the next sends nothing.
void ComponentWrapperBase::OnPropertyAutoCheck() {
    if (!autoCheck) return;
    platform::EngineObject* target = Target();
    if (target == nullptr) return;
    for (const PropertyEntry* property : table_.Properties()) SetProperty(*property, property->Read(*target));
}

// The timer event is not removed; clearing the flag makes its Run return at once. The flag is
// atomic because the timer may step on another thread.
void ComponentWrapperBase::OnDestroy() {
    state_->live.store(false);
    NetworkBehaviour::OnDestroy();
}

}  // namespace BuildComponent
