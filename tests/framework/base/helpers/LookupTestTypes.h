/*
 * Builds a small catalogue of C++ types and enters it in the process-wide type registry, so lookup
 * tests can find types by name, shape or interface. The classes carry almost no behaviour; what
 * matters is how each one is registered. Tests call the registration function first, and repeated
 * calls do nothing. Within it, order counts: outer types and generic definitions come before the
 * names built from them.
 */
#pragma once

// Types registered once per test process for the type-lookup tests, in modules "LookupDemo" and
// "LookupDemoLate" (registered in this order): nested, generic, array and interface cases.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/List.h"
#include "platform/runtime/TypeBuilder.h"

namespace LookupDemo {

// The 16-bit underlying type makes this an enum whose storage is not the default int.
enum class Mode : int16_t { Off = 0, On = 1 };

struct Point {
    int32_t x = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

class Outer {
public:
    // Registered under a name composed from the outer type's info, so Outer has to be registered
    // first.
    class Inner {
    public:
        int32_t value = 0;
    };
};

class Item {
public:
    int32_t id = 0;
};

// The registry gets one open definition with two parameters and two closed forms of it, one with
// simple arguments and one with a class and an array.
template <class K, class V>
class Pair {
public:
    K key{};
    V value{};
};

// Handlers found by interface: the lookup creates one of each concrete implementer.
class IPlugin {
public:
    virtual ~IPlugin() = default;
    virtual std::string Name() const = 0;
};
class PluginA : public IPlugin {
public:
    std::string Name() const override { return "A"; }
};
class PluginB : public IPlugin {
public:
    std::string Name() const override { return "B"; }
};
class PluginLate : public IPlugin {
public:
    std::string Name() const override { return "Late"; }
};

// An interface whose implementers include an abstract class and a derived interface.
class IHandler {
public:
    virtual ~IHandler() = default;
};
// Registered as an interface, so a search for implementers of IHandler meets a type that cannot be
// created.
class IHandlerEx : public IHandler {};
// The pure virtual Run keeps this class abstract; it implements IHandler but cannot be
// instantiated.
class HandlerBase : public IHandler {
public:
    virtual void Run() = 0;
};
// Its registration names just the base class, so IHandler is reachable solely through HandlerBase.
class ConcreteHandler : public HandlerBase {
public:
    void Run() override {}
};

// An interface with type arguments: a constructed generic interface implemented by a class.
class ISource {
public:
    virtual ~ISource() = default;
};
// The C++ base is a plain class; the type arguments of ISource exist only in its registered name.
class Source : public ISource {};

inline void RegisterLookupTypes() {
    // A static inside an inline function is one object for the whole program, so including this
    // header in several test files still registers once. If the lambda threw, the flag would stay
    // unset and the next call would start again from the top.
    static std::once_flag once;
    std::call_once(once, [] {
        using platform::TypeBuilder;
        using platform::TypeName;
        using platform::TypeOf;
        auto& registry = platform::TypeRegistry::Instance();
        auto& module = registry.GetOrAddModule("LookupDemo");
        platform::RegisterEnum<Mode>(module, "LookupDemo.Mode", {{"Off", 0}, {"On", 1}});
        TypeBuilder<Point>::Struct(module, "LookupDemo.Point").Field(PLATFORM_MEMBER(Point, x)).Done();
        const platform::TypeInfo* outer = TypeBuilder<Outer>::Class(module, "LookupDemo.Outer").Done();
        TypeBuilder<Outer::Inner>::Class(module, TypeName::Nested(outer, "Inner"))
            .Field(PLATFORM_MEMBER(Outer::Inner, value))
            .Done();
        TypeBuilder<Item>::Class(module, "LookupDemo.Item").Field(PLATFORM_MEMBER(Item, id)).Done();
        // The `2 suffix states the number of type parameters and agrees with the count passed next
        // to it. The returned info is the base for both closed names below.
        const platform::TypeInfo* pair =
            platform::RegisterGenericDefinition(module, "LookupDemo.Pair`2", 2, platform::TypeKind::Class);
        TypeBuilder<Pair<int32_t, std::string>>::Class(
            module, TypeName::Generic(pair, {TypeOf<int32_t>(), TypeOf<std::string>()}))
            .Done();
        // The C++ key is a shared_ptr, while the registered argument is Item itself: class
        // references are held by pointer in C++ but named by their class in the registry.
        TypeBuilder<Pair<std::shared_ptr<Item>, std::vector<int32_t>>>::Class(
            module, TypeName::Generic(pair, {TypeOf<Item>(), TypeOf<std::vector<int32_t>>()}))
            .Done();

        TypeBuilder<IPlugin>::Interface(module, "LookupDemo.IPlugin").Done();
        TypeBuilder<PluginA>::Class(module, "LookupDemo.PluginA").Interface<IPlugin>().Done();
        TypeBuilder<IHandler>::Interface(module, "LookupDemo.IHandler").Done();
        // Registered after the unrelated IHandler, so the implementers of IPlugin are not
        // neighbours in registration order.
        TypeBuilder<PluginB>::Class(module, "LookupDemo.PluginB").Interface<IPlugin>().Done();
        TypeBuilder<IHandlerEx>::Interface(module, "LookupDemo.IHandlerEx").Interface<IHandler>().Done();
        TypeBuilder<HandlerBase>::Class(module, "LookupDemo.HandlerBase").Interface<IHandler>().Done();
        TypeBuilder<ConcreteHandler>::Class(module, "LookupDemo.ConcreteHandler").Base<HandlerBase>().Done();

        const platform::TypeInfo* sourceDefinition = platform::RegisterGenericDefinition(
            module, "LookupDemo.ISource`2", 2, platform::TypeKind::Interface);
        TypeBuilder<ISource>::Interface(
            module, TypeName::Generic(sourceDefinition, {TypeOf<std::string>(), TypeOf<Item>()}))
            .Done();
        TypeBuilder<Source>::Class(module, "LookupDemo.Source").Interface<ISource>().Done();

        // Class elements are held through shared_ptr, enum elements by value, and the nested class
        // gets an array too.
        platform::RegisterArray<std::vector<std::shared_ptr<Item>>>();
        platform::RegisterArray<std::vector<std::shared_ptr<Outer::Inner>>>();
        platform::RegisterArray<std::vector<Mode>>();
        platform::RegisterList<platform::List<std::shared_ptr<Item>>>();
        // A list of arrays, whose element type was registered just above; the maps below nest the
        // same way, as a dictionary key and as a list element.
        platform::RegisterList<platform::List<std::vector<std::shared_ptr<Item>>>>();
        platform::RegisterDictionary<std::map<int32_t, std::string>>();
        platform::RegisterDictionary<std::map<std::string, std::shared_ptr<Item>>>();
        platform::RegisterDictionary<std::map<std::map<int32_t, std::string>, int32_t>>();
        platform::RegisterList<platform::List<std::map<int32_t, std::string>>>();

        // PluginLate implements an interface from the first module, so finding it requires a
        // search across modules.
        auto& late = registry.GetOrAddModule("LookupDemoLate");
        TypeBuilder<PluginLate>::Class(late, "LookupDemoLate.PluginLate").Interface<IPlugin>().Done();
    });
}

}  // namespace LookupDemo
