/*
 * Defines sample structs and classes that cover the member kinds the binders handle, and registers
 * them with the type registry under the module "Sample". RegisterTypes works from the inside out:
 * framework types, the enum, the small types and their collections, and then Holder, which uses
 * them. Structs are held by value and classes through shared_ptr, and the array and List
 * registrations follow the same forms. The members and their order must match the description
 * text, because they decide the presence bits.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/base/collections/MyDictionary.h"
#include "framework/base/math/Vector3.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/FrameworkTypes.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/List.h"
#include "platform/runtime/TypeBuilder.h"

// The C++ types of tests/tools/sample.binders, and their registration with the type registry (the
// run-time binders read the registered members).
namespace Sample {

// Calm is zero and thus the default of a Mood member, while Angry is a value that differs from it.
enum class Mood : int32_t { Calm = 0, Angry = 7 };

// Nine members are one more than a presence byte holds, so the last one falls into a second byte.
// A member added or removed here changes the expected bytes in the tests.
struct Nine {
    bool flag = false;
    uint8_t small = 0;
    int16_t shortValue = 0;
    int32_t number = 0;
    int64_t big = 0;
    float ratio = 0;
    double precise = 0;
    std::string text;
    int32_t ninth = 0;
    // Lets a test compare a round trip by value.
    bool operator==(const Nine&) const = default;
};

// Has no members of its own, which gives the case of an empty record, and encloses Inner, which
// gives the case of a nested type name.
struct Outer {
    struct Inner {
        int32_t n = 0;
        std::string name;
        bool operator==(const Inner&) const = default;
    };
    bool operator==(const Outer&) const = default;
};

struct Leaf {
    int32_t id = 0;
};

// Refers to itself both directly and through an array. Writing follows the pointers, so a value
// must not contain a cycle; a node shared by two places is fine.
struct Node {
    int32_t value = 0;
    std::shared_ptr<Node> next;
    std::vector<std::shared_ptr<Node>> children;
};

// Mixes an enum, collections, nested records, a class pointer and platform value types, so that
// one round trip passes through many kinds of member binder.
struct Holder {
    Mood mood = Mood::Calm;
    std::vector<int32_t> ints;
    platform::List<std::string> names;
    Net::Vector3 position;
    Outer::Inner inner;
    std::vector<Outer::Inner> inners;
    platform::List<Outer::Inner> innerList;
    std::unordered_map<int32_t, std::string> dict;
    Net::System::MyDictionary<std::string, Outer::Inner> myDict;
    int32_t hidden = 0;   // not serialized
    int32_t skipped = 0;  // ignored by the description; not registered
    std::shared_ptr<Leaf> leaf;
    platform::DateTime when;
    platform::Decimal money;
    char16_t letter = 0;
    std::vector<Mood> moods;

    // The binders reach the private level through this pair, which is registered as a property.
    int32_t Level() const { return level; }
    void SetLevel(int32_t value) { level = value; }

private:
    int32_t level = 0;
};

// Registers everything once for the process. Several tests call it, and later calls return without
// touching the registry.
inline void RegisterTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        using platform::TypeBuilder;
        // The framework's registrations run before the sample's, whose members use framework types
        // such as Net::Vector3.
        Net::Share::RegisterShareTypes();
        Net::Serialize::RegisterFrameworkTypes();
        platform::ModuleInfo& m = platform::TypeRegistry::Instance().GetOrAddModule("Sample");
        // The names and numbers repeat the enum by hand and must be changed together with it.
        platform::RegisterEnum<Mood>(m, "Sample.Mood", {{"Calm", 0}, {"Angry", 7}});
        platform::RegisterArray<std::vector<Mood>>(&m);
        TypeBuilder<Nine>::Struct(m, "Sample.Nine")
            .Field(PLATFORM_MEMBER(Nine, flag))
            .Field(PLATFORM_MEMBER(Nine, small))
            .Field(PLATFORM_MEMBER(Nine, shortValue))
            .Field(PLATFORM_MEMBER(Nine, number))
            .Field(PLATFORM_MEMBER(Nine, big))
            .Field(PLATFORM_MEMBER(Nine, ratio))
            .Field(PLATFORM_MEMBER(Nine, precise))
            .Field(PLATFORM_MEMBER(Nine, text))
            .Field(PLATFORM_MEMBER(Nine, ninth))
            .Done();
        // The TypeInfo is kept because Inner's nested name is built from it, so Outer has to be
        // done first.
        const platform::TypeInfo* outer = TypeBuilder<Outer>::Struct(m, "Sample.Outer").Done();
        TypeBuilder<Outer::Inner>::Struct(m, platform::TypeName::Nested(outer, "Inner"))
            .Field(PLATFORM_MEMBER(Outer::Inner, n))
            .Field(PLATFORM_MEMBER(Outer::Inner, name))
            .Done();
        TypeBuilder<Leaf>::Class(m, "Sample.Leaf").Field(PLATFORM_MEMBER(Leaf, id)).Done();
        // Each collection type needs its own registration, apart from that of its element.
        platform::RegisterArray<std::vector<Nine>>(&m);
        platform::RegisterList<platform::List<Nine>>(nullptr, &m);
        platform::RegisterArray<std::vector<Outer>>(&m);
        platform::RegisterList<platform::List<Outer>>(nullptr, &m);
        platform::RegisterArray<std::vector<Outer::Inner>>(&m);
        platform::RegisterList<platform::List<Outer::Inner>>(nullptr, &m);
        platform::RegisterArray<std::vector<std::shared_ptr<Leaf>>>(&m);
        platform::RegisterList<platform::List<std::shared_ptr<Leaf>>>(nullptr, &m);
        // This map type is not particular to the sample and may already be in the registry, so it
        // is registered only when the lookup finds nothing.
        if (platform::TypeOf<std::unordered_map<int32_t, std::string>>() == nullptr) {
            platform::RegisterDictionary<std::unordered_map<int32_t, std::string>>(nullptr, &m);
        }
        Net::Serialize::RegisterMyDictionary<std::string, Outer::Inner>(&m);
        // The NonSerialized attribute applies to the field just before it, hidden. The member
        // skipped is not mentioned at all, so the registry does not know it. The property level is
        // added after the fields, and it takes the last presence bit, the fifteenth.
        TypeBuilder<Holder>::Class(m, "Sample.Holder")
            .Field(PLATFORM_MEMBER(Holder, mood))
            .Field(PLATFORM_MEMBER(Holder, ints))
            .Field(PLATFORM_MEMBER(Holder, names))
            .Field(PLATFORM_MEMBER(Holder, position))
            .Field(PLATFORM_MEMBER(Holder, inner))
            .Field(PLATFORM_MEMBER(Holder, inners))
            .Field(PLATFORM_MEMBER(Holder, innerList))
            .Field(PLATFORM_MEMBER(Holder, dict))
            .Field(PLATFORM_MEMBER(Holder, myDict))
            .Field(PLATFORM_MEMBER(Holder, hidden))
            .Attribute(Net::Serialize::NonSerialized{})
            .Field(PLATFORM_MEMBER(Holder, leaf))
            .Field(PLATFORM_MEMBER(Holder, when))
            .Field(PLATFORM_MEMBER(Holder, money))
            .Field(PLATFORM_MEMBER(Holder, letter))
            .Field(PLATFORM_MEMBER(Holder, moods))
            .Property("level", &Holder::Level, &Holder::SetLevel)
            .Done();
        platform::RegisterArray<std::vector<std::shared_ptr<Holder>>>(&m);
        {
            // Node's builder is opened before its collections are registered and its fields are
            // added after them, because the field children has the type of that array. Adding the
            // fields first would name an array type not yet registered.
            auto node = TypeBuilder<Node>::Class(m, "Sample.Node");
            platform::RegisterArray<std::vector<std::shared_ptr<Node>>>(&m);
            platform::RegisterList<platform::List<std::shared_ptr<Node>>>(nullptr, &m);
            node.Field(PLATFORM_MEMBER(Node, value))
                .Field(PLATFORM_MEMBER(Node, next))
                .Field(PLATFORM_MEMBER(Node, children))
                .Done();
        }
        platform::RegisterList<platform::List<std::shared_ptr<Holder>>>(nullptr, &m);
    });
}

}  // namespace Sample
