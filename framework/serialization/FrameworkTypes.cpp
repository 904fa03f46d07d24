/*
 * Describes the framework's and the engine's math types, the NonSerialized marker and the base
 * engine object to the type registry, so that code such as SerializedMembers can list their
 * members at run time. RegisterFrameworkTypes does the work on its first call and nothing after
 * that has succeeded; code that looks up one of these types calls it first, as EngineObjectType
 * does. The members listed here decide what a run-time binder for the type writes, so adding or
 * removing one changes the bytes.
 */
#include "framework/serialization/FrameworkTypes.h"

#include <mutex>

#include <fmt/format.h>

#include "framework/base/math/Color.h"
#include "framework/base/math/Color32.h"
#include "framework/base/math/Quaternion.h"
#include "framework/base/math/Rect.h"
#include "framework/base/math/Vector2.h"
#include "framework/base/math/Vector3.h"
#include "framework/base/math/Vector4.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/EngineObject.h"
#include "platform/runtime/NumberText.h"

namespace Net::Serialize {

namespace {

using platform::Access;
using platform::TypeBuilder;

// Fixed text with one decimal, so 2 becomes "2.0".
std::string F1(float value) {
    return platform::FormatNumber(value, "F1");
}

// The getters and setters given here stand in for direct member access wherever a type is handled
// through its TypeInfo, so each pair must agree: what the getter returns, the setter must accept.
void RegisterNetMath(platform::ModuleInfo& module) {
    TypeBuilder<Net::Vector2>::Struct(module, "Net.Vector2")
        .Field(PLATFORM_MEMBER(Net::Vector2, x))
        .Field(PLATFORM_MEMBER(Net::Vector2, y))
        .Done();
    // The text form prints the components with one decimal: (1, 2.5, 0) gives "(1.0, 2.5, 0.0)".
    TypeBuilder<Net::Vector3>::Struct(module, "Net.Vector3")
        .TextForm(
            [](const Net::Vector3& v) { return fmt::format("({0}, {1}, {2})", F1(v.x), F1(v.y), F1(v.z)); })
        .Field(PLATFORM_MEMBER(Net::Vector3, x))
        .Field(PLATFORM_MEMBER(Net::Vector3, y))
        .Field(PLATFORM_MEMBER(Net::Vector3, z))
        .Done();
    TypeBuilder<Net::Vector4>::Struct(module, "Net.Vector4")
        .Field(PLATFORM_MEMBER(Net::Vector4, x))
        .Field(PLATFORM_MEMBER(Net::Vector4, y))
        .Field(PLATFORM_MEMBER(Net::Vector4, z))
        .Field(PLATFORM_MEMBER(Net::Vector4, w))
        .Done();
    // Besides its four components this type has a readable and writable eulerAngles property,
    // which SerializedMembers picks up after the fields. A record reader therefore calls its
    // setter last, when x, y, z and w are already in place.
    TypeBuilder<Net::Quaternion>::Struct(module, "Net.Quaternion")
        .TextForm([](const Net::Quaternion& q) {
            return fmt::format("({0}, {1}, {2}, {3})", F1(q.x), F1(q.y), F1(q.z), F1(q.w));
        })
        .Field(PLATFORM_MEMBER(Net::Quaternion, x))
        .Field(PLATFORM_MEMBER(Net::Quaternion, y))
        .Field(PLATFORM_MEMBER(Net::Quaternion, z))
        .Field(PLATFORM_MEMBER(Net::Quaternion, w))
        .Property(
            "eulerAngles", [](const Net::Quaternion& q) { return q.eulerAngles(); },
            [](Net::Quaternion& q, const Net::Vector3& value) { q.eulerAngles(value); })
        .Done();
    // The rectangle keeps its corner and size in private fields behind read-write properties.
    TypeBuilder<Net::Rect>::Struct(module, "Net.Rect")
        .Field(PLATFORM_MEMBER(Net::Rect, m_XMin))
        .Access(Access::Private)
        .Field(PLATFORM_MEMBER(Net::Rect, m_YMin))
        .Access(Access::Private)
        .Field(PLATFORM_MEMBER(Net::Rect, m_Width))
        .Access(Access::Private)
        .Field(PLATFORM_MEMBER(Net::Rect, m_Height))
        .Access(Access::Private)
        .Property("x", &Net::Rect::x, [](Net::Rect& r, float v) { r.m_XMin = v; })
        .Property("y", &Net::Rect::y, [](Net::Rect& r, float v) { r.m_YMin = v; })
        .Property("width", &Net::Rect::width, [](Net::Rect& r, float v) { r.m_Width = v; })
        .Property("height", &Net::Rect::height, [](Net::Rect& r, float v) { r.m_Height = v; })
        .Property("xMin", &Net::Rect::xMin,
                  [](Net::Rect& r, float v) {
                      // Taken before the corner moves, because the setter keeps the right edge
                      // where it is and lets the width absorb the change.
                      float xMax = r.xMax();
                      r.m_XMin = v;
                      // With xMax at 7, setting xMin to 3 leaves a width of 4. A value beyond the
                      // old right edge gives a negative width: xMin 9 makes it -2.
                      r.m_Width = xMax - v;
                  })
        .Property("yMin", &Net::Rect::yMin,
                  [](Net::Rect& r, float v) {
                      // As for xMin: the far edge is read first and stays fixed while the height
                      // changes.
                      float yMax = r.yMax();
                      r.m_YMin = v;
                      // With yMax at 10, a new yMin of 4 gives a height of 6.
                      r.m_Height = yMax - v;
                  })
        .Property("xMax", &Net::Rect::xMax, [](Net::Rect& r, float v) { r.m_Width = v - r.m_XMin; })
        .Property("yMax", &Net::Rect::yMax, [](Net::Rect& r, float v) { r.m_Height = v - r.m_YMin; })
        .Done();
    // hex is registered as a field like the four channels, so a record of this type has five
    // members, which still fit one presence byte.
    TypeBuilder<Net::Color>::Struct(module, "Net.Color")
        .Field(PLATFORM_MEMBER(Net::Color, r))
        .Field(PLATFORM_MEMBER(Net::Color, g))
        .Field(PLATFORM_MEMBER(Net::Color, b))
        .Field(PLATFORM_MEMBER(Net::Color, a))
        .Field(PLATFORM_MEMBER(Net::Color, hex))
        .Done();
    // Five members as for Net.Color, hex included.
    TypeBuilder<Net::Color32>::Struct(module, "Net.Color32")
        .Field(PLATFORM_MEMBER(Net::Color32, r))
        .Field(PLATFORM_MEMBER(Net::Color32, g))
        .Field(PLATFORM_MEMBER(Net::Color32, b))
        .Field(PLATFORM_MEMBER(Net::Color32, a))
        .Field(PLATFORM_MEMBER(Net::Color32, hex))
        .Done();
}

// These are types of their own, apart from the Net ones with similar names: a binder is looked up
// by TypeInfo, so one made for Net.Vector3 does not serve a member of type Engine.Vector3.
void RegisterEngineTypes(platform::ModuleInfo& module) {
    TypeBuilder<platform::Vector2>::Struct(module, "Engine.Vector2")
        .Field(PLATFORM_MEMBER(platform::Vector2, x))
        .Field(PLATFORM_MEMBER(platform::Vector2, y))
        .Done();
    TypeBuilder<platform::Vector3>::Struct(module, "Engine.Vector3")
        .Field(PLATFORM_MEMBER(platform::Vector3, x))
        .Field(PLATFORM_MEMBER(platform::Vector3, y))
        .Field(PLATFORM_MEMBER(platform::Vector3, z))
        .Done();
    TypeBuilder<platform::Vector4>::Struct(module, "Engine.Vector4")
        .Field(PLATFORM_MEMBER(platform::Vector4, x))
        .Field(PLATFORM_MEMBER(platform::Vector4, y))
        .Field(PLATFORM_MEMBER(platform::Vector4, z))
        .Field(PLATFORM_MEMBER(platform::Vector4, w))
        .Done();
    TypeBuilder<platform::Quaternion>::Struct(module, "Engine.Quaternion")
        .Field(PLATFORM_MEMBER(platform::Quaternion, x))
        .Field(PLATFORM_MEMBER(platform::Quaternion, y))
        .Field(PLATFORM_MEMBER(platform::Quaternion, z))
        .Field(PLATFORM_MEMBER(platform::Quaternion, w))
        .Done();
    // Registered with four plain fields and no properties, so its record has four members, whereas
    // that of Net.Rect is made of its eight properties.
    TypeBuilder<platform::Rect>::Struct(module, "Engine.Rect")
        .Field(PLATFORM_MEMBER(platform::Rect, x))
        .Field(PLATFORM_MEMBER(platform::Rect, y))
        .Field(PLATFORM_MEMBER(platform::Rect, width))
        .Field(PLATFORM_MEMBER(platform::Rect, height))
        .Done();
    // Unlike Net.Color there is no hex field here, so the records of the two color types differ.
    TypeBuilder<platform::Color>::Struct(module, "Engine.Color")
        .Field(PLATFORM_MEMBER(platform::Color, r))
        .Field(PLATFORM_MEMBER(platform::Color, g))
        .Field(PLATFORM_MEMBER(platform::Color, b))
        .Field(PLATFORM_MEMBER(platform::Color, a))
        .Done();
    TypeBuilder<platform::Color32>::Struct(module, "Engine.Color32")
        .Field(PLATFORM_MEMBER(platform::Color32, r))
        .Field(PLATFORM_MEMBER(platform::Color32, g))
        .Field(PLATFORM_MEMBER(platform::Color32, b))
        .Field(PLATFORM_MEMBER(platform::Color32, a))
        .Done();
    // Registered without members; this is the entry that EngineObjectType returns.
    TypeBuilder<platform::EngineObject>::Class(module, "Engine.Object").Abstract().Done();
    TypeBuilder<platform::RectInt>::Struct(module, "Engine.RectInt")
        .Field(PLATFORM_MEMBER(platform::RectInt, x))
        .Field(PLATFORM_MEMBER(platform::RectInt, y))
        .Field(PLATFORM_MEMBER(platform::RectInt, width))
        .Field(PLATFORM_MEMBER(platform::RectInt, height))
        .Done();
    // A class, not a struct like its neighbours: as a member it gets the NotNull test, so a null
    // one is left out, while one with all four offsets at zero is still written.
    TypeBuilder<platform::RectOffset>::Class(module, "Engine.RectOffset")
        .Field(PLATFORM_MEMBER(platform::RectOffset, left))
        .Field(PLATFORM_MEMBER(platform::RectOffset, right))
        .Field(PLATFORM_MEMBER(platform::RectOffset, top))
        .Field(PLATFORM_MEMBER(platform::RectOffset, bottom))
        .Done();
    TypeBuilder<platform::Vector2Int>::Struct(module, "Engine.Vector2Int")
        .Field(PLATFORM_MEMBER(platform::Vector2Int, x))
        .Field(PLATFORM_MEMBER(platform::Vector2Int, y))
        .Done();
    TypeBuilder<platform::Vector3Int>::Struct(module, "Engine.Vector3Int")
        .Field(PLATFORM_MEMBER(platform::Vector3Int, x))
        .Field(PLATFORM_MEMBER(platform::Vector3Int, y))
        .Field(PLATFORM_MEMBER(platform::Vector3Int, z))
        .Done();
}

}  // namespace

// Callable from any thread and as often as needed: a caller that arrives during the first run
// waits until it has finished.
void RegisterFrameworkTypes() {
    static std::once_flag once;
    // If the registration throws, the flag stays unset and the next call runs it again from the
    // start.
    std::call_once(once, [] {
        platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
        platform::ModuleInfo& framework = registry.GetOrAddModule(kFrameworkModule);
        // Has to be registered for SerializedMembers, which looks this type up to find the members
        // marked with it.
        TypeBuilder<NonSerialized>::Class(framework, "Net.Serialize.NonSerialized").Done();
        // The 2 is the number of type parameters, key and value, and matches the number after the
        // backquote in the name.
        platform::RegisterGenericDefinition(framework, "Net.System.MyDictionary`2", 2,
                                            platform::TypeKind::Dictionary);
        RegisterNetMath(framework);
        RegisterEngineTypes(registry.GetOrAddModule(kEngineModule));
    });
}

const platform::TypeInfo* EngineObjectType() {
    // Ensures that the lookup below finds the type even when this is the first use of the
    // framework's types.
    RegisterFrameworkTypes();
    return platform::TypeOf<platform::EngineObject>();
}

}  // namespace Net::Serialize
