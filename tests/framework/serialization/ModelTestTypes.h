/*
 * Supplies small records that each isolate one case for the serializer or the copier, and the two
 * calls that make them usable. RegisterTypes describes their fields and properties to the runtime
 * through TypeBuilder, once per process; ResetSerializer calls it, then rebuilds the serializer's
 * shared table with a chosen part of the records. The C++ members are all public, so what counts
 * as private, read-only or skipped is decided by the marks given at registration. Tests that use
 * the table call ResetSerializer first, as a fixture's SetUp does.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/base/collections/MyDictionary.h"
#include "framework/base/math/Vector3.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/FrameworkTypes.h"
#include "framework/serialization/NetConvertBinary.h"
#include "platform/engine/EngineObject.h"
#include "platform/runtime/List.h"
#include "platform/runtime/TypeBuilder.h"

// Records of the object-encoding, member-list and deep-copy tests, registered once with the runtime.
namespace ModelTest {

using platform::List;
using IntMap = Net::System::MyDictionary<int32_t, std::string>;

// Boundary case: an object that exists but has no members.
struct Empty {};
struct AB {
    int32_t a = 0;
    int32_t b = 0;
};
// Same shape as AB, but with a default that is not zero: a decoder that leaves a untouched yields
// 7, one that writes zero yields 0.
struct AB7 {
    int32_t a = 7;
    int32_t b = 0;
};
// Nine members are one more than a single byte has bits.
struct Nine {
    int32_t m0 = 0, m1 = 0, m2 = 0, m3 = 0, m4 = 0, m5 = 0, m6 = 0, m7 = 0, m8 = 0;
};
struct Texts {
    std::string s;
};
// 3.5 is exact in binary floating point, so it can be compared for equality after a round trip.
struct Floats {
    float f = 3.5f;
};
struct WithVector {
    Net::Vector3 v;
};
struct WithList {
    List<int32_t> items;
};
struct Item {
    int32_t id = 0;
    std::string name;
};
struct WithItems {
    std::vector<std::shared_ptr<Item>> items;
};
struct WithDict {
    IntMap map;
};
// One byte wide, with no names for the values 1 to 4.
enum class Small : uint8_t { Zero = 0, Five = 5 };
struct WithEnum {
    Small e = Small::Zero;
};

// A player-record-like graph.
struct Role {
    int32_t id = 0;
    std::string name;
    List<int32_t> skills;
};
struct Equip {
    int32_t id = 0;
    int32_t quality = 0;
    std::vector<int32_t> affixes;
};
// Reaches Role both directly and through a list, and Equip through dictionary values, so one
// object nests several container kinds.
struct Player {
    std::string nickname;
    int64_t coin = 0;
    std::shared_ptr<Role> leader;
    List<std::shared_ptr<Role>> roles;
    Net::System::MyDictionary<int32_t, std::shared_ptr<Equip>> equips;
    Net::System::MyDictionary<int32_t, int32_t> counts;
};

// Refers to its own type. A chain ends at a null next; linking back to an earlier node makes a
// cycle, which shared_ptr does not free until a test breaks it.
struct Node {
    int32_t v = 0;
    std::shared_ptr<Node> next;
};

// Registered with the runtime but not with the serializer.
struct Secret {
    int32_t code = 0;
};
// Known to the serializer while the type of its member is not, since ResetSerializer adds Holder
// and leaves out Secret.
struct Holder {
    std::shared_ptr<Secret> secret;
};

// The virtual destructor makes the type polymorphic, so a Dog held through an Animal pointer can
// be recognised at run time and is destroyed correctly.
struct Animal {
    virtual ~Animal() = default;
    int32_t legs = 0;
};
struct Dog : Animal {
    std::string bark;
};
// The declared type is the base, while the object behind it may be a Dog.
struct Kennel {
    std::shared_ptr<Animal> pet;
};

// Member-list rules.
struct NoCtor {
    explicit NoCtor(int32_t) {}
};
// An engine object: the deep copy shares it with the source instead of copying it, and the
// encoding leaves it out.
struct EngineThing : platform::EngineObject {
    int32_t hp = 0;
};
// One member for each case of the member-list rules. The names hidden, skipped, readOnly and
// privateSet have no effect in C++; the registration below gives each its restriction.
struct Rules {
    int32_t pub = 0;
    int32_t hidden = 0;
    platform::Boxed obj;
    const platform::TypeInfo* typeField = nullptr;
    std::shared_ptr<NoCtor> noCtor;
    std::shared_ptr<EngineThing> engine;
    std::vector<std::shared_ptr<NoCtor>> noCtorArray;
    List<platform::Boxed> objList;
    IntMap dict;
    Net::Vector3 value;
    int32_t skipped = 0;
    int32_t readOnly = 0;
    int32_t privateSet = 0;
};
// Declared last here but registered first, prop tells registration order apart from declaration
// order.
struct Ordered {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t prop = 0;
};
// The vector must keep its 256 elements, because the accessors registered for it index without a
// range check.
struct Big {
    std::vector<int32_t> v = std::vector<int32_t>(256);
};

// Deep copy.
struct Inner {
    int32_t v = 0;
    std::string text;
};
// Starts with made filled and unset null, so a copy shows the difference between filling an object
// the constructor made and meeting a null member.
struct Outer {
    std::shared_ptr<Inner> made = std::make_shared<Inner>();
    std::shared_ptr<Inner> unset;
    std::vector<std::shared_ptr<Inner>> array;
    List<std::shared_ptr<Inner>> list;
    std::vector<int32_t> numbers;
    List<std::string> names;
    std::shared_ptr<EngineThing> engine;
    // The constructor's entry has key 1 and the copy test adds key 2 to its source, so the keys in
    // a copy show which dictionary it holds.
    IntMap dict = MakeDict();
    Net::Vector3 where;
    int32_t secret = 0;  // private
    int32_t shown = 0;   // public property over secret

    static IntMap MakeDict() {
        IntMap map;
        map.Add(1, "ctor");
        return map;
    }
};
// Both members start as the same Inner. Members are initialised in declaration order, so first
// must stay above second. With sources 1 and 2, a deep copy fills the shared object once and ends
// with 1.
struct Twin {
    std::shared_ptr<Inner> first = std::make_shared<Inner>();
    std::shared_ptr<Inner> second = first;
};
struct BaseRec {
    virtual ~BaseRec() = default;
    int32_t x = 0;
};
// Copied as BaseRec it gives a plain BaseRec with x alone; copied under its run-time class it
// keeps y as well.
struct DerivedRec : BaseRec {
    int32_t y = 0;
};

inline void RegisterTypes() {
    // A static local of an inline function is one object for the whole program, so all sources
    // that include this header share the flag.
    static std::once_flag once;
    std::call_once(once, [] {
        using platform::Access;
        using platform::TypeBuilder;
        Net::Share::RegisterShareTypes();
        platform::ModuleInfo& m = platform::TypeRegistry::Instance().GetOrAddModule("Tests");
        TypeBuilder<Empty>::Class(m, "Tests.Empty").Done();
        TypeBuilder<AB>::Class(m, "Tests.AB")
            .Field(PLATFORM_MEMBER(AB, a))
            .Field(PLATFORM_MEMBER(AB, b))
            .Done();
        TypeBuilder<AB7>::Class(m, "Tests.AB7")
            .Field(PLATFORM_MEMBER(AB7, a))
            .Field(PLATFORM_MEMBER(AB7, b))
            .Done();
        TypeBuilder<Nine>::Class(m, "Tests.Nine")
            .Field(PLATFORM_MEMBER(Nine, m0))
            .Field(PLATFORM_MEMBER(Nine, m1))
            .Field(PLATFORM_MEMBER(Nine, m2))
            .Field(PLATFORM_MEMBER(Nine, m3))
            .Field(PLATFORM_MEMBER(Nine, m4))
            .Field(PLATFORM_MEMBER(Nine, m5))
            .Field(PLATFORM_MEMBER(Nine, m6))
            .Field(PLATFORM_MEMBER(Nine, m7))
            .Field(PLATFORM_MEMBER(Nine, m8))
            .Done();
        TypeBuilder<Texts>::Class(m, "Tests.Texts").Field(PLATFORM_MEMBER(Texts, s)).Done();
        TypeBuilder<Floats>::Class(m, "Tests.Floats").Field(PLATFORM_MEMBER(Floats, f)).Done();
        TypeBuilder<WithVector>::Class(m, "Tests.WithVector").Field(PLATFORM_MEMBER(WithVector, v)).Done();
        TypeBuilder<WithList>::Class(m, "Tests.WithList").Field(PLATFORM_MEMBER(WithList, items)).Done();
        TypeBuilder<Item>::Class(m, "Tests.Item")
            .Field(PLATFORM_MEMBER(Item, id))
            .Field(PLATFORM_MEMBER(Item, name))
            .Done();
        // Element type first, then the container of it, then the record that holds the container;
        // the same order is used further down.
        platform::RegisterArray<std::vector<std::shared_ptr<Item>>>(&m);
        TypeBuilder<WithItems>::Class(m, "Tests.WithItems").Field(PLATFORM_MEMBER(WithItems, items)).Done();
        Net::Serialize::RegisterMyDictionary<int32_t, std::string>(&m);
        TypeBuilder<WithDict>::Class(m, "Tests.WithDict").Field(PLATFORM_MEMBER(WithDict, map)).Done();
        platform::RegisterEnum<Small>(m, "Tests.Small", {{"Zero", 0}, {"Five", 5}});
        TypeBuilder<WithEnum>::Class(m, "Tests.WithEnum").Field(PLATFORM_MEMBER(WithEnum, e)).Done();

        TypeBuilder<Role>::Class(m, "Tests.Role")
            .Field(PLATFORM_MEMBER(Role, id))
            .Field(PLATFORM_MEMBER(Role, name))
            .Field(PLATFORM_MEMBER(Role, skills))
            .Done();
        TypeBuilder<Equip>::Class(m, "Tests.Equip")
            .Field(PLATFORM_MEMBER(Equip, id))
            .Field(PLATFORM_MEMBER(Equip, quality))
            .Field(PLATFORM_MEMBER(Equip, affixes))
            .Done();
        platform::RegisterList<List<std::shared_ptr<Role>>>(nullptr, &m);
        Net::Serialize::RegisterMyDictionary<int32_t, std::shared_ptr<Equip>>(&m);
        Net::Serialize::RegisterMyDictionary<int32_t, int32_t>(&m);
        TypeBuilder<Player>::Class(m, "Tests.Player")
            .Field(PLATFORM_MEMBER(Player, nickname))
            .Field(PLATFORM_MEMBER(Player, coin))
            .Field(PLATFORM_MEMBER(Player, leader))
            .Field(PLATFORM_MEMBER(Player, roles))
            .Field(PLATFORM_MEMBER(Player, equips))
            .Field(PLATFORM_MEMBER(Player, counts))
            .Done();
        {
            // The type of next is the class still being registered.
            auto node = TypeBuilder<Node>::Class(m, "Tests.Node");
            node.Field(PLATFORM_MEMBER(Node, v)).Field(PLATFORM_MEMBER(Node, next)).Done();
        }
        TypeBuilder<Secret>::Class(m, "Tests.Secret").Field(PLATFORM_MEMBER(Secret, code)).Done();
        TypeBuilder<Holder>::Class(m, "Tests.Holder").Field(PLATFORM_MEMBER(Holder, secret)).Done();
        TypeBuilder<Animal>::Class(m, "Tests.Animal").Field(PLATFORM_MEMBER(Animal, legs)).Done();
        // Lists only its own field; legs comes from Animal through Base, and Animal is registered
        // just before.
        TypeBuilder<Dog>::Class(m, "Tests.Dog").Base<Animal>().Field(PLATFORM_MEMBER(Dog, bark)).Done();
        TypeBuilder<Kennel>::Class(m, "Tests.Kennel").Field(PLATFORM_MEMBER(Kennel, pet)).Done();

        TypeBuilder<NoCtor>::Class(m, "Tests.NoCtor").Done();
        platform::RegisterArray<std::vector<std::shared_ptr<NoCtor>>>(&m);
        TypeBuilder<EngineThing>::Class(m, "Tests.EngineThing")
            .Base<platform::EngineObject>()
            .Field(PLATFORM_MEMBER(EngineThing, hp))
            .Done();
        platform::RegisterList<List<platform::Boxed>>(nullptr, &m);
        // A mark applies to the member added just before it: Access to hidden, Attribute to
        // skipped, SetterAccess to PrivateSet. A field inserted between a member and its mark
        // would take the mark over. ReadOnly has a getter and no setter.
        TypeBuilder<Rules>::Class(m, "Tests.Rules")
            .Field(PLATFORM_MEMBER(Rules, pub))
            .Field(PLATFORM_MEMBER(Rules, hidden))
            .Access(Access::Private)
            .Field(PLATFORM_MEMBER(Rules, obj))
            .Field(PLATFORM_MEMBER(Rules, typeField))
            .Field(PLATFORM_MEMBER(Rules, noCtor))
            .Field(PLATFORM_MEMBER(Rules, engine))
            .Field(PLATFORM_MEMBER(Rules, noCtorArray))
            .Field(PLATFORM_MEMBER(Rules, objList))
            .Field(PLATFORM_MEMBER(Rules, dict))
            .Field(PLATFORM_MEMBER(Rules, value))
            .Field(PLATFORM_MEMBER(Rules, skipped))
            .Attribute(Net::Serialize::NonSerialized{})
            .Property("ReadOnly", [](const Rules& r) { return r.readOnly; })
            .Property(
                "PrivateSet", [](const Rules& r) { return r.privateSet; },
                [](Rules& r, int32_t v) { r.privateSet = v; })
            .SetterAccess(Access::Private)
            .Done();
        TypeBuilder<Ordered>::Class(m, "Tests.Ordered")
            .Property(
                "prop", [](const Ordered& o) { return o.prop; }, [](Ordered& o, int32_t v) { o.prop = v; })
            .Field(PLATFORM_MEMBER(Ordered, a))
            .Field(PLATFORM_MEMBER(Ordered, b))
            .Field(PLATFORM_MEMBER(Ordered, c))
            .Done();
        {
            // Adds properties p0 to p255, one more than a byte can count. The builder is kept in a
            // variable so that the loop can add to it and Done runs once, after the last property.
            auto big = TypeBuilder<Big>::Class(m, "Tests.Big");
            for (size_t i = 0; i < 256; ++i) {
                big.Property(
                    "p" + std::to_string(i), [i](const Big& b) { return b.v[i]; },
                    [i](Big& b, int32_t value) { b.v[i] = value; });
            }
            big.Done();
        }

        TypeBuilder<Inner>::Class(m, "Tests.Inner")
            .Field(PLATFORM_MEMBER(Inner, v))
            .Field(PLATFORM_MEMBER(Inner, text))
            .Done();
        platform::RegisterArray<std::vector<std::shared_ptr<Inner>>>(&m);
        platform::RegisterList<List<std::shared_ptr<Inner>>>(nullptr, &m);
        // The Access mark that follows secret makes that field private; the members before it keep
        // the default access.
        TypeBuilder<Outer>::Class(m, "Tests.Outer")
            .Field(PLATFORM_MEMBER(Outer, made))
            .Field(PLATFORM_MEMBER(Outer, unset))
            .Field(PLATFORM_MEMBER(Outer, array))
            .Field(PLATFORM_MEMBER(Outer, list))
            .Field(PLATFORM_MEMBER(Outer, numbers))
            .Field(PLATFORM_MEMBER(Outer, names))
            .Field(PLATFORM_MEMBER(Outer, engine))
            .Field(PLATFORM_MEMBER(Outer, dict))
            .Field(PLATFORM_MEMBER(Outer, where))
            .Field(PLATFORM_MEMBER(Outer, secret))
            .Access(Access::Private)
            .Property(
                "shown", [](const Outer& o) { return o.shown; }, [](Outer& o, int32_t v) { o.shown = v; })
            .Done();
        TypeBuilder<Twin>::Class(m, "Tests.Twin")
            .Field(PLATFORM_MEMBER(Twin, first))
            .Field(PLATFORM_MEMBER(Twin, second))
            .Done();
        TypeBuilder<BaseRec>::Class(m, "Tests.BaseRec").Field(PLATFORM_MEMBER(BaseRec, x)).Done();
        TypeBuilder<DerivedRec>::Class(m, "Tests.DerivedRec")
            .Base<BaseRec>()
            .Field(PLATFORM_MEMBER(DerivedRec, y))
            .Done();
    });
}

// Back to the default table, then the test records the encoding tests use.
inline void ResetSerializer() {
    // Comes first because the types added below must already be described to the runtime; after
    // the first call it does nothing.
    RegisterTypes();
    using Net::Serialize::NetConvertBinary;
    // The table is shared by the process, so it is rebuilt on each call and types added by an
    // earlier test do not carry over.
    NetConvertBinary::Init();
    NetConvertBinary::AddNetworkType<Empty>();
    NetConvertBinary::AddNetworkType<AB>();
    NetConvertBinary::AddNetworkType<AB7>();
    NetConvertBinary::AddNetworkType<Nine>();
    NetConvertBinary::AddNetworkType<Texts>();
    NetConvertBinary::AddNetworkType<Floats>();
    NetConvertBinary::AddNetworkType<WithVector>();
    NetConvertBinary::AddNetworkType<WithList>();
    NetConvertBinary::AddNetworkType<Item>();
    NetConvertBinary::AddNetworkType<WithItems>();
    NetConvertBinary::AddNetworkType<WithDict>();
    NetConvertBinary::AddNetworkType<WithEnum>();
    NetConvertBinary::AddNetworkType<Role>();
    NetConvertBinary::AddNetworkType<Equip>();
    NetConvertBinary::AddNetworkType<Player>();
    NetConvertBinary::AddNetworkType<Node>();
    // Secret is left out on purpose of this list, as are the member-rule and deep-copy records,
    // which are registered with the runtime only.
    NetConvertBinary::AddNetworkType<Holder>();
    // Base and derived class are added separately, so that the pet of a Kennel has an entry
    // whether it is an Animal or a Dog.
    NetConvertBinary::AddNetworkType<Animal>();
    NetConvertBinary::AddNetworkType<Dog>();
    NetConvertBinary::AddNetworkType<Kennel>();
}

}  // namespace ModelTest
