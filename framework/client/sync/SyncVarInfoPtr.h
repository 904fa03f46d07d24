#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "framework/client/sync/SyncVarInfo.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/NetConvertBinary.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Share {

// The accessor of one synchronised member V of class T. Write mode: when the member differs from `v`,
// set `v` to it and append id and value to `segment` (taken from the pool when null). Read mode: read
// one value, store it into the member and `v`, and call onValueChanged(old, new) when set.
template <class T, class V>
using SyncVarInfoDelegate = std::function<void(T& t, V& v, uint16_t id, System::SegmentPtr& segment, bool isWrite,
                                               const std::function<void(const V&, const V&)>& onValueChanged)>;

// The accessor of a plain data member, with the value in the object encoding (both peers must use the
// same accessors).
template <class T, class V>
SyncVarInfoDelegate<T, V> SyncVarFieldAccessor(V T::*member) {
    return [member](T& t, V& v, uint16_t id, System::SegmentPtr& segment, bool isWrite,
                    const std::function<void(const V&, const V&)>& onValueChanged) {
        if (isWrite) {
            if (t.*member == v) return;
            v = t.*member;
            if (!segment) segment = System::BufferPool::Take();
            segment->Write(id);
            Serialize::NetConvertBinary::SerializeObject(*segment, platform::Boxed::From(v), false, true);
            return;
        }
        V received = Serialize::NetConvertBinary::DeserializeObject<V>(*segment, false, false, true);
        V old = std::exchange(t.*member, received);
        v = received;
        if (onValueChanged) onValueChanged(old, received);
    };
}

// A synchronised plain field or property of T reached through its accessor. The template (no target)
// lives in SyncVarGetSetHelper; Clone makes the per-target variable. `value` is the value last sent or
// applied; the target's member itself is read on the event thread and written on the receive thread.
template <class T, class V>
class SyncVarInfoPtr : public SyncVarInfo {
public:
    using Changed = std::function<void(const V&, const V&)>;

    SyncVarInfoPtr(SyncVarInfoDelegate<T, V> action, std::string accessorName)
        : action(std::move(action)), accessorName(std::move(accessorName)) {}

    T* target = nullptr;
    V value{};
    SyncVarInfoDelegate<T, V> action;
    Changed action1;
    // The member's name (the accessor's name in the text form).
    std::string accessorName;

    // An object of another class raises InvalidCastException.
    void SetTarget(const platform::Boxed& object) override {
        if (object.IsNull()) {
            target = nullptr;
            targetBox_ = {};
            return;
        }
        void* address = object.DataAs(platform::RequireTypeOf<T>());
        if (address == nullptr)
            throw platform::InvalidCastException(fmt::format("Unable to cast object of type '{0}' to type '{1}'.",
                                                             object.Type()->FullName(),
                                                             platform::RequireTypeOf<T>()->FullName()));
        target = static_cast<T*>(address);
        targetBox_ = object;
    }
    void SetDefaultValue() override { value = V{}; }

    void CheckHandlerValue(System::SegmentPtr& segment, bool isWrite) override {
        if (target == nullptr) throw platform::NullReferenceException("Object reference not set to an instance of an object.");
        action(*target, value, id, segment, isWrite, action1);
    }

    // The target's variable: the hook bound to it and `value` primed from one write-mode run whose bytes
    // are dropped.
    std::shared_ptr<SyncVarInfo> Clone(const platform::Boxed& object) override {
        auto clone = std::make_shared<SyncVarInfoPtr<T, V>>(action, accessorName);
        clone->SetTarget(object);
        clone->id = id;
        clone->authorize = authorize;
        clone->onValueChanged = onValueChanged;
        if (const platform::MethodInfo* hook = onValueChanged) {
            clone->action1 = [hook, object](const V& oldValue, const V& newValue) {
                platform::Boxed args[] = {platform::Boxed::From(oldValue), platform::Boxed::From(newValue)};
                hook->Invoke(object, args);
            };
        }
        if (clone->target != nullptr) {
            System::SegmentPtr segment = System::BufferPool::Take();
            V v{};
            action(*clone->target, v, id, segment, true, clone->action1);
            segment->Dispose();
            clone->value = std::move(v);
        }
        return clone;
    }

    bool EqualsTarget(const platform::Boxed& object) const override { return targetBox_.Equals(object); }

    std::string ToString() const override {
        return fmt::format("ID: {0} authorize: {1} target: {2}.{3}", id, authorize ? "True" : "False",
                           platform::RequireTypeOf<T>()->Name(), accessorName);
    }

private:
    platform::Boxed targetBox_;
};

}  // namespace Net::Share
