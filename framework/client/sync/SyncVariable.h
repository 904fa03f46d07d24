#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <fmt/format.h>

#include "framework/client/sync/SyncVarInfo.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/NetConvertBinary.h"
#include "platform/runtime/Boxed.h"

namespace Net::Share {

// A synchronised variable object held in a member of its target (as std::shared_ptr<SyncVariable<T>>;
// register the type with RegisterSyncVariable<T>). The game sets Value on the main thread, the event
// thread sends it, the receive thread applies received values: value and change flag sit behind the
// variable's own mutex; OnValueChanged runs on the thread that set or received the value, outside it.
template <class T>
class SyncVariable : public SyncVarInfo {
public:
    using Changed = std::function<void(const T& oldValue, const T& newValue)>;

    SyncVariable() = default;
    explicit SyncVariable(T value) : value_(std::move(value)) {}
    explicit SyncVariable(Changed onValueChanged) : OnValueChanged(std::move(onValueChanged)) {}
    SyncVariable(T value, Changed onValueChanged)
        : OnValueChanged(std::move(onValueChanged)), value_(std::move(value)) {}
    SyncVariable(const SyncVariable& other)
        : SyncVarInfo(other), OnValueChanged(other.OnValueChanged), target_(other.target_),
          memberInfo_(other.memberInfo_) {
        std::lock_guard lock(other.mutex_);
        value_ = other.value_;
        isChanged_ = other.isChanged_;
    }
    SyncVariable& operator=(const SyncVariable&) = delete;

    // Set on the main thread before the variable is registered.
    Changed OnValueChanged;

    T Value() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void SetValue(T value) { Set(std::move(value)); }
    // No equality test: setting the held value again still marks it changed and runs the callback.
    void Set(T value) {
        T old;
        {
            std::lock_guard lock(mutex_);
            isChanged_ = true;
            old = std::exchange(value_, value);
        }
        if (OnValueChanged) OnValueChanged(old, value);
    }
    void Set() override {
        T current;
        {
            std::lock_guard lock(mutex_);
            isChanged_ = true;
            current = value_;
        }
        if (OnValueChanged) OnValueChanged(current, current);
    }
    bool IsChanged() const {
        std::lock_guard lock(mutex_);
        return isChanged_;
    }

    void SetMemberInfo(const platform::MemberInfo* memberInfo) override { memberInfo_ = memberInfo; }
    void SetTarget(const platform::Boxed& target) override { target_ = target; }

    // The target's own variable object read from the member, bound to the target; null when the member
    // is not readable or holds no variable object.
    std::shared_ptr<SyncVarInfo> Clone(const platform::Boxed& target) override {
        if (memberInfo_ == nullptr || !memberInfo_->CanRead()) return nullptr;
        auto own = memberInfo_->GetValue(target).template Get<std::shared_ptr<SyncVariable<T>>>();
        if (!own) return nullptr;
        own->target_ = target;
        own->memberInfo_ = memberInfo_;
        return own;
    }

    void CheckHandlerValue(System::SegmentPtr& segment, bool isWrite) override {
        if (isWrite) {
            T current;
            {
                std::lock_guard lock(mutex_);
                if (!isChanged_) return;
                isChanged_ = false;
                current = value_;
            }
            if (!segment) segment = System::BufferPool::Take();
            segment->Write(id);
            Serialize::NetConvertBinary::SerializeObject(*segment, platform::Boxed::From(current), false, true);
            return;
        }
        T received = Serialize::NetConvertBinary::DeserializeObject<T>(*segment, false, false, true);
        T old;
        {
            std::lock_guard lock(mutex_);
            old = std::exchange(value_, received);
        }
        if (OnValueChanged) OnValueChanged(old, received);
    }

    bool EqualsTarget(const platform::Boxed& target) const override { return target_.Equals(target); }

    // "ID: {0} authorize: {1} target: {2}.{3}".
    std::string ToString() const override {
        return fmt::format("ID: {0} authorize: {1} target: {2}.{3}", id, authorize ? "True" : "False",
                           target_.Type() != nullptr ? target_.Type()->Name() : std::string(),
                           memberInfo_ != nullptr ? memberInfo_->Name() : std::string());
    }

private:
    mutable std::mutex mutex_;
    T value_{};
    bool isChanged_ = false;
    platform::Boxed target_;
    const platform::MemberInfo* memberInfo_ = nullptr;
};

}  // namespace Net::Share
