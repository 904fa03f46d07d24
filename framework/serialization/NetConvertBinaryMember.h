#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Serialize {

// The descriptor of one member of a type's member list (NetConvertBinary::GetMembers): which value
// the object encoding reads and writes at that bit position, and the shape of its type. A plain Member
// is a whole-value member: it stands for the value itself (arrays, lists, dictionaries and the 15
// built-in simple types); field and property members are FPMembers. Built once per type, immutable
// afterwards and shared by every thread that serializes.
class Member {
public:
    virtual ~Member() = default;

    std::string name;
    bool IsPrimitive = false;
    bool IsEnum = false;
    bool IsArray = false;
    bool IsGenericType = false;
    const platform::TypeInfo* Type = nullptr;
    platform::TypeCode TypeCode = platform::TypeCode::Object;
    // Element of an array, argument of a one-argument generic, key of a two-argument generic.
    const platform::TypeInfo* ItemType = nullptr;
    // Value type of a two-argument generic.
    const platform::TypeInfo* ItemType1 = nullptr;
    bool IsPrimitive1 = false;
    bool IsPrimitive2 = false;
    // One entry: the element type of a dictionary's value.
    std::vector<const platform::TypeInfo*> ItemTypes;
    // The zero value of a simple member type (null for string and non-simple types): a member equal to
    // it is left out of the encoding.
    platform::Boxed defaultV;
    // Never set by the member lists; kept for the decoder's conversion step.
    bool Intricate = false;
    std::function<platform::Boxed(const platform::Boxed& obj)> getValue;
    std::function<void(const platform::Boxed& obj, const platform::Boxed& value)> setValue;
    // Stores a value the caller gives up without copying it, when the member can; null: setValue.
    std::function<void(const platform::Boxed& obj, platform::Boxed&& value)> takeValue;

    // "{0} {1}" with the name and the type's full name.
    virtual std::string ToString() const;
    // The whole value.
    virtual platform::Boxed GetValue(const platform::Boxed& obj) const { return obj; }
    // Replaces the whole value.
    virtual void SetValue(platform::Boxed& obj, const platform::Boxed& value) const { obj = value; }
    // SetValue of a value the caller gives up (what the decoder just read).
    virtual void TakeValue(platform::Boxed& obj, platform::Boxed&& value) const { SetValue(obj, value); }
    virtual void GetValueCall(const platform::Boxed& /*callSite*/) const {}
    virtual void SetValueCall(const platform::Boxed& /*callSite*/) const {}
};

// A field or property of an instance: reads and writes through getValue/setValue, changing a boxed
// value type in place (in the storage all copies of the box share).
class FPMember : public Member {
public:
    platform::Boxed GetValue(const platform::Boxed& obj) const override { return getValue(obj); }
    void SetValue(platform::Boxed& obj, const platform::Boxed& value) const override { setValue(obj, value); }
    void TakeValue(platform::Boxed& obj, platform::Boxed&& value) const override {
        if (takeValue) {
            takeValue(obj, std::move(value));
        } else {
            SetValue(obj, value);
        }
    }
};

using MemberPtr = std::shared_ptr<const Member>;
// A type's member list; shared, so that a list handed out stays valid when Init drops the cache.
using MemberList = std::shared_ptr<const std::vector<MemberPtr>>;

}  // namespace Net::Serialize
