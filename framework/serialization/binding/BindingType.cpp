/*
 * Fills the binder table with one row per served type, pairing its runtime type with a factory for
 * its binder. The constructor first makes sure the array and list types exist, then appends rows
 * in a fixed order, since a row's position decides its type index. Registration goes through one
 * mutex and skips types already present, so it can run again, also without building a table. The
 * message model's own types are only checked for, so they must be registered beforehand.
 */
#include "framework/serialization/binding/BindingType.h"

#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "framework/serialization/FrameworkTypes.h"
#include "framework/serialization/binding/EngineMathBinds.h"
#include "framework/serialization/binding/NetMathBinds.h"
#include "framework/serialization/binding/NetShareOperationBind.h"
#include "platform/runtime/DBNull.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/runtime/TypeRegistry.h"

namespace Binding {

namespace {

// Held across the lookup and the registration together; otherwise two threads could both find a
// type missing and both register it.
std::mutex registerMutex;

// The array and list of T, registered when nobody has yet.
template <class T>
void EnsureArrayAndList() {
    // Array and list are tested separately, so a type that has just one of them registered gets
    // the other.
    if (platform::TypeOf<std::vector<T>>() == nullptr) platform::RegisterArray<std::vector<T>>();
    if (platform::TypeOf<platform::List<T>>() == nullptr) platform::RegisterList<platform::List<T>>();
}

// Raises instead of registering, which leaves the order of startup to the caller.
template <class T>
void RequireShareType() {
    if (platform::TypeOf<T>() == nullptr) {
        throw platform::InvalidOperationException(
            "The message model is not registered: call Net::Share::RegisterShareTypes() before the first use "
            "of NetConvertFast2.");
    }
}

// Appends three rows in the order element, array, list. RequireTypeOf needs all three types
// registered by then. The factories capture nothing and create a new binder each time they are
// called, so filling the table builds no binders.
template <class T, class Element, class Array, class List>
void AddRows(std::vector<Net::Serialize::BindRow>& rows) {
    rows.push_back({platform::RequireTypeOf<T>(), [] { return std::make_shared<Element>(); }});
    rows.push_back({platform::RequireTypeOf<std::vector<T>>(), [] { return std::make_shared<Array>(); }});
    rows.push_back({platform::RequireTypeOf<platform::List<T>>(), [] { return std::make_shared<List>(); }});
}

}  // namespace

void BindingType::RegisterServedTypes() {
    Net::Serialize::RegisterFrameworkTypes();
    // Both checks come before the lock and the array and list registrations, so a missing message
    // model raises before any of those are added.
    RequireShareType<Net::Share::Operation>();
    RequireShareType<Net::Share::OperationList>();
    std::lock_guard<std::mutex> lock(registerMutex);
    EnsureArrayAndList<platform::DBNull>();  // the built-in entries 46 and 47
    EnsureArrayAndList<Net::Vector2>();
    EnsureArrayAndList<Net::Vector3>();
    EnsureArrayAndList<Net::Vector4>();
    EnsureArrayAndList<Net::Quaternion>();
    EnsureArrayAndList<Net::Rect>();
    EnsureArrayAndList<Net::Color>();
    EnsureArrayAndList<Net::Color32>();
    EnsureArrayAndList<platform::Vector2>();
    EnsureArrayAndList<platform::Vector3>();
    EnsureArrayAndList<platform::Vector4>();
    EnsureArrayAndList<platform::Quaternion>();
    EnsureArrayAndList<platform::Rect>();
    EnsureArrayAndList<platform::Color>();
    EnsureArrayAndList<platform::Color32>();
    EnsureArrayAndList<Net::Share::Operation>();
    EnsureArrayAndList<Net::Share::OperationList>();
    // Served by binders outside the table (EngineIntMathBinds.h), which box their arrays and lists.
    EnsureArrayAndList<platform::RectInt>();
    // The element here is the shared pointer, so the registered array is a vector of pointers, a
    // different type from a vector of plain RectOffset.
    EnsureArrayAndList<std::shared_ptr<platform::RectOffset>>();
    EnsureArrayAndList<platform::Vector2Int>();
    EnsureArrayAndList<platform::Vector3Int>();
}

BindingType::BindingType() {
    // Must stay first: AddRows requires the array and list types this call registers.
    RegisterServedTypes();
    // 16 AddRows calls of three rows each, so the vector never regrows while filling.
    bindTypes_.reserve(48);
    // These become rows 0 to 2, indices 48 to 50. Inserting or moving a call shifts the index of
    // the rows after it and breaks agreement with the peer.
    AddRows<Net::Vector2, NetVector2Bind, NetVector2ArrayBind, NetVector2GenericBind>(bindTypes_);
    AddRows<Net::Vector3, NetVector3Bind, NetVector3ArrayBind, NetVector3GenericBind>(bindTypes_);
    AddRows<Net::Vector4, NetVector4Bind, NetVector4ArrayBind, NetVector4GenericBind>(bindTypes_);
    AddRows<Net::Quaternion, NetQuaternionBind, NetQuaternionArrayBind, NetQuaternionGenericBind>(bindTypes_);
    AddRows<Net::Rect, NetRectBind, NetRectArrayBind, NetRectGenericBind>(bindTypes_);
    AddRows<Net::Color, NetColorBind, NetColorArrayBind, NetColorGenericBind>(bindTypes_);
    AddRows<Net::Color32, NetColor32Bind, NetColor32ArrayBind, NetColor32GenericBind>(bindTypes_);
    AddRows<platform::Vector2, EngineVector2Bind, EngineVector2ArrayBind, EngineVector2GenericBind>(
        bindTypes_);
    AddRows<platform::Vector3, EngineVector3Bind, EngineVector3ArrayBind, EngineVector3GenericBind>(
        bindTypes_);
    AddRows<platform::Vector4, EngineVector4Bind, EngineVector4ArrayBind, EngineVector4GenericBind>(
        bindTypes_);
    AddRows<platform::Quaternion, EngineQuaternionBind, EngineQuaternionArrayBind,
            EngineQuaternionGenericBind>(bindTypes_);
    AddRows<platform::Rect, EngineRectBind, EngineRectArrayBind, EngineRectGenericBind>(bindTypes_);
    AddRows<platform::Color, EngineColorBind, EngineColorArrayBind, EngineColorGenericBind>(bindTypes_);
    AddRows<platform::Color32, EngineColor32Bind, EngineColor32ArrayBind, EngineColor32GenericBind>(
        bindTypes_);
    // 14 types precede this one, so its rows start at 42 and its indices are 90 to 92; the last
    // call takes 93 to 95.
    AddRows<Net::Share::Operation, NetShareOperationBind, NetShareOperationArrayBind,
            NetShareOperationGenericBind>(bindTypes_);
    AddRows<Net::Share::OperationList, NetShareOperationListBind, NetShareOperationListArrayBind,
            NetShareOperationListGenericBind>(bindTypes_);
}

}  // namespace Binding
