/*
 * Defines a small set of sample types and registers them in the process-wide type registry, so
 * that tests can look up, build and inspect them at run time. RegisterTestTypes does the work: it
 * describes enums, structs, classes, interfaces, nested and generic types first, then the
 * containers made of them. It may be called from any number of tests, since the registration runs
 * once and its results stay for the life of the process.
 */
#pragma once

// Types registered once per test process in module "Demo", shaped like the records, attributes and
// RPC targets that use the registry.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/List.h"
#include "platform/runtime/TypeBuilder.h"

namespace Demo {

// The values have a gap and a one-byte base type, so code that treats the value as an index or
// assumes int would show up.
enum class Color : uint8_t { Red = 0, Green = 5 };

struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Attribute classes: RpcMark2 derives from RpcMark and is found as one.
class RpcMark {
public:
    // The virtual destructor makes the class polymorphic, so an RpcMark2 can be told apart at run
    // time and destroyed through a base pointer.
    virtual ~RpcMark() = default;
    uint8_t cmd = 0;
    uint16_t hash = 0;
};
class RpcMark2 : public RpcMark {};
struct NonSerialized {};

class IRow {
public:
    virtual ~IRow() = default;
    virtual int32_t Key() const = 0;
};
// Adds no members; it gives Record a second interface level, so IRow is reached only through
// IKeyed.
class IKeyed : public IRow {};

// Mixes public fields, accessor pairs, a read-only value and methods, so one class covers the
// kinds of member that the registration below describes.
class Record : public IKeyed {
public:
    int32_t RowState = 0;
    std::string note;
    int32_t Key() const override { return id_; }
    int32_t GetId() const { return id_; }
    void SetId(int32_t id) { id_ = id; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    // Has no setter, which makes the property registered under this name read-only.
    int32_t Level() const { return 7; }
    // Stores its arguments, so a test that calls it by reflection can see what arrived. The string
    // is taken by value and moved into the field.
    void OnChange(int32_t column, std::string value) {
        lastColumn = column;
        lastValue = std::move(value);
    }
    int32_t Sum(int32_t a, int32_t b) const { return a + b; }

    // Starts at -1, so that column 0 can be told from no call at all.
    int32_t lastColumn = -1;
    std::string lastValue;

private:
    int32_t id_ = 0;
    std::string name_;
};

class SpecialRecord : public Record {
public:
    int64_t extra = 0;
    // The pointer makes the self-reference possible, as the class is still incomplete here.
    std::shared_ptr<SpecialRecord> next;  // names its own type
};

class Outer {
public:
    struct Inner {
        int32_t value = 0;
        friend bool operator==(const Inner&, const Inner&) = default;
    };
};

template <class T>
class Holder {
public:
    T value{};
};

// The constructor taking an int suppresses the implicit default one, so this type cannot be
// created without arguments.
class NoDefault {
public:
    explicit NoDefault(int) {}
};

inline void RegisterTestTypes() {
    static std::once_flag once;
    // The flag is shared by all callers, and call_once makes concurrent callers wait until the
    // registration is complete. If the body throws, the flag stays unset and the next call runs it
    // again.
    std::call_once(once, [] {
        using platform::TypeBuilder;
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("Demo");
        platform::RegisterEnum<Color>(module, "Demo.Color", {{"Red", 0}, {"Green", 5}});
        TypeBuilder<Point>::Struct(module, "Demo.Point")
            .Field(PLATFORM_MEMBER(Point, x))
            .Field(PLATFORM_MEMBER(Point, y))
            .Done();
        TypeBuilder<RpcMark>::Class(module, "Demo.RpcMark")
            .Field(PLATFORM_MEMBER(RpcMark, cmd))
            .Field(PLATFORM_MEMBER(RpcMark, hash))
            .Done();
        // The base link is stated explicitly, because C++ offers no way here to list the bases of
        // a class at run time.
        TypeBuilder<RpcMark2>::Class(module, "Demo.RpcMark2").Base<RpcMark>().Done();
        TypeBuilder<NonSerialized>::Class(module, "Demo.NonSerialized").Done();
        TypeBuilder<IRow>::Interface(module, "Demo.IRow").Done();
        TypeBuilder<IKeyed>::Interface(module, "Demo.IKeyed").Interface<IRow>().Done();

        // Makes a new attribute object on each call. cmd keeps its default of 0.
        auto rpc = [](uint16_t hash) {
            auto mark = std::make_shared<RpcMark2>();
            mark->hash = hash;
            return mark;
        };
        // Attribute, SetterAccess and Access name no member, so each refers to the entry just
        // before it; moving one changes which member it marks. The field "secret" exposes
        // lastValue under another name, and Record's lastColumn is left unregistered.
        TypeBuilder<Record>::Class(module, "Demo.Record")
            .Interface<IKeyed>()
            .Field(PLATFORM_MEMBER(Record, RowState))
            .Attribute(NonSerialized{})
            .Property("Id", &Record::GetId, &Record::SetId)
            .Property("Name", &Record::GetName, &Record::SetName)
            .SetterAccess(platform::Access::Private)
            .Property("Level", &Record::Level)
            .Field(PLATFORM_MEMBER(Record, note))
            .Field("secret", &Record::lastValue)
            .Access(platform::Access::Private)
            .Method(PLATFORM_MEMBER(Record, OnChange))
            .Attribute(rpc(4096))
            .Method(PLATFORM_MEMBER(Record, Sum))
            .Done();
        TypeBuilder<SpecialRecord>::Class(module, "Demo.SpecialRecord")
            .Base<Record>()
            .Field(PLATFORM_MEMBER(SpecialRecord, extra))
            .Field(PLATFORM_MEMBER(SpecialRecord, next))
            .Done();
        // Done returns the type's description, which the next step needs to build the nested name;
        // the outer type must therefore come first.
        const platform::TypeInfo* outer = TypeBuilder<Outer>::Class(module, "Demo.Outer").Done();
        TypeBuilder<Outer::Inner>::Struct(module, platform::TypeName::Nested(outer, "Inner"))
            .Field(PLATFORM_MEMBER(Outer::Inner, value))
            .Done();
        // The definition is registered before its instance, because the generic name below is made
        // from this pointer and the argument type. The "`1" in the name matches the argument count
        // of 1.
        const platform::TypeInfo* holder =
            platform::RegisterGenericDefinition(module, "Demo.Holder`1", 1, platform::TypeKind::Class);
        TypeBuilder<Holder<int32_t>>::Class(
            module, platform::TypeName::Generic(holder, {platform::TypeOf<int32_t>()}))
            .Field(PLATFORM_MEMBER(Holder<int32_t>, value))
            .Done();
        TypeBuilder<NoDefault>::Class(module, "Demo.NoDefault").Done();

        // The registry learns of a container type only through these calls. Vectors are registered
        // as arrays, List as lists and maps as dictionaries.
        platform::RegisterArray<std::vector<Point>>();
        platform::RegisterArray<std::vector<Outer::Inner>>();
        platform::RegisterArray<std::vector<std::vector<int32_t>>>();
        platform::RegisterList<platform::List<std::shared_ptr<Record>>>();
        platform::RegisterDictionary<std::map<int32_t, std::string>>();
        platform::RegisterDictionary<std::map<std::string, int32_t>>();
        // A nested container is a type of its own; its inner map is registered separately one step
        // above.
        platform::RegisterDictionary<std::map<int32_t, std::map<std::string, int32_t>>>();
        platform::RegisterList<platform::List<std::map<int32_t, std::string>>>();
    });
}

}  // namespace Demo
