#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/serialization/ISerialize.h"
#include "framework/serialization/Segment.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeInfo.h"

// Binders that follow a type's registered member list at run time instead of generated statements:
// the record they write is byte for byte the one the binder source generator's code writes for the
// same members (presence bytes, then the present members in order). They serve the untyped face only.
// Built once by DynamicBinders and immutable afterwards; any thread, each on its own segment.
namespace Net::Serialize {

// When a member is written.
enum class PresenceTest : uint8_t {
    Always,      // bool
    NotDefault,  // numbers, char, date-time, decimal, enumerations, value types (by their own equality)
    NotEmpty,    // string, arrays, lists, dictionaries
    NotNull,     // class handles
};

// One serialized member: its presence test and the binder of its value.
struct DynamicMember {
    const platform::MemberInfo* member = nullptr;
    PresenceTest test = PresenceTest::Always;
    // The value's binder; owned here or by DynamicBinders (binders of the same build refer to each other).
    ISerialize<>* bind = nullptr;
    std::shared_ptr<ISerialize<>> owned;
};

// The element binder of a struct or class type.
class DynamicRecordBind final : public ISerialize<> {
public:
    explicit DynamicRecordBind(const platform::TypeInfo* type) : type_(type) {}

    const platform::TypeInfo* Type() const { return type_; }
    // The presence bytes of a record: one for every 8 members, one also without members.
    int32_t Size() const {
        auto n = static_cast<int32_t>(members_.size());
        return (n - 1) / 8 + 1;  // truncating toward zero: 1 for no members
    }
    const std::vector<DynamicMember>& Members() const { return members_; }
    void SetMembers(std::vector<DynamicMember> members) { members_ = std::move(members); }

    // Null raises NullReferenceException, a value of another type InvalidCastException, both before
    // anything is written.
    void WriteValue(const platform::Boxed& value, System::Segment& stream) override;
    platform::Boxed ReadValue(System::Segment& stream) override;

private:
    const platform::TypeInfo* type_;
    std::vector<DynamicMember> members_;
};

// The array or list binder of a record type: the count (signed 32-bit), then each element's record.
class DynamicSequenceBind final : public ISerialize<> {
public:
    DynamicSequenceBind(const platform::TypeInfo* sequenceType, DynamicRecordBind* element)
        : sequenceType_(sequenceType), element_(element) {}

    void WriteValue(const platform::Boxed& value, System::Segment& stream) override;
    platform::Boxed ReadValue(System::Segment& stream) override;

private:
    const platform::TypeInfo* sequenceType_;
    DynamicRecordBind* element_;
};

// A dictionary member with primitive-kind keys: the count, then per entry its key and its value's
// binder bytes (as the template DictionaryBind and MyDictionaryBind write them).
class DynamicDictionaryBind final : public ISerialize<> {
public:
    DynamicDictionaryBind(const platform::TypeInfo* mapType, ISerialize<>* valueBind,
                          std::shared_ptr<ISerialize<>> owned)
        : mapType_(mapType), valueBind_(valueBind), owned_(std::move(owned)) {}

    void WriteValue(const platform::Boxed& value, System::Segment& stream) override;
    platform::Boxed ReadValue(System::Segment& stream) override;

private:
    const platform::TypeInfo* mapType_;
    ISerialize<>* valueBind_;
    std::shared_ptr<ISerialize<>> owned_;
};

}  // namespace Net::Serialize
