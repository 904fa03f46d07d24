#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/helpers/CollectionAccess.h"
#include "framework/base/helpers/RandomHelper.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/Exceptions.h"

// Extensions that act on whole arrays, lists, sets and dictionaries at once, most of them on engine
// objects: the windows clear a grid's children before refilling it, switch whole lists on and off, and
// the serializers copy hash sets into arrays.
//
// A "list" is any container with an indexer and a count (std::vector, the framework's lists); loops over
// it read the count before every step, so a callback may shrink it. An "array" is a fixed-size one
// (std::array, std::span, or a vector that is not to be emptied). Elements that are engine objects are
// raw pointers or platform::Handle values; a null or destroyed element counts as not alive.
//
// Members that touch engine objects are for the main thread; Find, For and ToArray run on any thread
// while their collection does not change.
class ArrayExtend {
public:
    ArrayExtend() = delete;

    // --- sprites ---

    // Sets the sprite of every image (any element with a `sprite` member); a null element raises the
    // null-reference error.
    template <class Images, class Sprite>
    static void SetSprites(Images& images, const Sprite& sprite) {
        using namespace collection_access;
        for (int32_t i = 0; i < Count(images); ++i) Require(At(images, i))->sprite = sprite;
    }

    // --- destroying ---

    // A list of scene objects or of components: destroys every alive scene object (of a component: its
    // scene object), then empties the list. Destruction takes effect at the end of the frame.
    template <class E>
    static void ClearObjects(std::vector<E>& list) {
        using namespace collection_access;
        for (int32_t i = 0; i < Count(list); ++i) {
            auto* object = Live(list[static_cast<size_t>(i)]);
            if (object == nullptr) continue;
            DestroyObjectOf(*object);
        }
        list.clear();
    }

    // A fixed-size array of engine objects: destroys every alive element itself (a component, not its
    // scene object); the array keeps its elements.
    template <class E>
    static void ClearObjects(std::span<E> array) {
        using namespace collection_access;
        for (auto& element : array) {
            if (auto* object = Live(element)) DestroyItself(*object);
        }
    }
    template <class E, size_t N>
    static void ClearObjects(std::array<E, N>& array) {
        ClearObjects(std::span<E>(array));
    }

    // A dictionary whose values are engine objects: destroys every alive value in enumeration order,
    // then clears the dictionary. Keys are not touched.
    template <class Map>
    requires requires { typename Map::mapped_type; }
    static void ClearObjects(Map& dictionary) {
        using namespace collection_access;
        for (auto& entry : dictionary) {
            if (auto* object = Live(entry.second)) DestroyItself(*object);
        }
        dictionary.clear();
    }

    // Destroys every direct child of the object. The destroy requests take effect after the call, so the
    // child count read before each step stays the same and every child is reached.
    static void ClearChildObjects(platform::SceneObject& self) { ClearChildObjects(self.GetTransform()); }
    static void ClearChildObjects(platform::Transform& self) {
        platform::SceneObject& node = self.GetSceneObject();
        for (size_t index = 0; index < node.ChildCount(); ++index) {
            platform::SceneObject& child = node.Child(index);
            child.GetEngine().Destroy(child);
        }
    }

    // Sets the layer of each direct child of the object; the object itself and deeper descendants keep
    // theirs.
    static void SetLayer(platform::SceneObject& self, int32_t layer) {
        for (platform::SceneObject* child : self.Children()) child->SetLayer(layer);
    }

    // --- copies and lookups ---

    // A new array of `count` bytes copied from `index`. A negative count raises the overflow error, a
    // negative index the argument-out-of-range error and a range beyond the source the argument error.
    static std::vector<uint8_t> ToArray(const std::vector<uint8_t>& bytes, int32_t index, int32_t count);

    // The set's elements in its enumeration order.
    template <class Set>
    requires(!std::is_same_v<std::remove_cvref_t<Set>, std::vector<uint8_t>>) static auto ToArray(
        const Set& set) {
        std::vector<std::remove_cvref_t<decltype(*std::begin(set))>> result;
        for (const auto& element : set) result.push_back(element);
        return result;
    }

    // The first element matching `match`, else the default (null) value.
    template <class List, class Predicate>
    static auto Find(const List& list, Predicate&& match) {
        using namespace collection_access;
        for (int32_t i = 0; i < Count(list); ++i) {
            const auto& element = At(list, i);
            if (match(element)) return element;
        }
        return std::remove_cvref_t<decltype(At(list, 0))>{};
    }
    // true and the first match in `item`, else false and the default value in `item`.
    template <class List, class Predicate, class Item>
    static bool Find(const List& list, Predicate&& match, Item& item) {
        using namespace collection_access;
        for (int32_t i = 0; i < Count(list); ++i) {
            const auto& element = At(list, i);
            if (match(element)) {
                item = element;
                return true;
            }
        }
        item = Item{};
        return false;
    }

    // --- loops ---

    // The action on every element (action(element)), every index (action(index)) or every index with
    // its element (action(index, element)), chosen by what the action accepts. A container without an
    // indexer (a set) is walked in enumeration order.
    template <class Array, class Action>
    static void For(Array& array, Action&& action) {
        using namespace collection_access;
        if constexpr (Indexable<Array>) {
            for (int32_t i = 0; i < Count(array); ++i) Invoke(action, i, array);
        } else {
            for (auto& element : array) action(element);
        }
    }
    // From `start` to the last element; nothing when start is at or beyond the length; a negative start
    // raises the index error.
    template <class Array, class Action>
    static void For(Array& array, int32_t start, Action&& action) {
        using namespace collection_access;
        for (int32_t i = start; i < Count(array); ++i) action(At(array, i));
    }
    // The elements with start <= index < end: `count` is the exclusive end position, not a number of
    // elements. Nothing when start >= end; an index outside the array raises the index error when the
    // loop reaches it.
    template <class Array, class Action>
    static void For(Array& array, int32_t start, int32_t count, Action&& action) {
        using namespace collection_access;
        for (int32_t i = start; i < count; ++i) action(At(array, i));
    }

    // The element at RandomHelper::Range(0, length); an empty array raises the index error.
    template <class Array>
    static auto& Random(Array& array) {
        using namespace collection_access;
        return At(array, Net::Share::RandomHelper::Range(0, Count(array)));
    }

    // --- switching on and off ---

    // Every element switched to `active`: a scene object directly, a component through its scene object;
    // null and destroyed elements are skipped.
    template <class List>
    static void SetActives(List& list, bool active) {
        using namespace collection_access;
        for (int32_t i = 0; i < Count(list); ++i) SwitchActive(At(list, i), active);
    }
    // The elements with start <= index < end switched to `active`, the others untouched.
    template <class List>
    static void SetActives(List& list, bool active, int32_t start, int32_t end) {
        using namespace collection_access;
        for (int32_t i = start; i < end; ++i) SwitchActive(At(list, i), active);
    }
    // The element at `index` switched to `active`, every other element to the opposite.
    template <class List>
    static void SetActiveAll(List& list, bool active, int32_t index) {
        using namespace collection_access;
        for (int32_t i = 0; i < Count(list); ++i) SwitchActive(At(list, i), i == index ? active : !active);
    }
    // The elements with start <= index < end switched to `active`, all others to the opposite.
    template <class List>
    static void SetActiveAll(List& list, bool active, int32_t start, int32_t end) {
        using namespace collection_access;
        for (int32_t i = 0; i < Count(list); ++i)
            SwitchActive(At(list, i), i >= start && i < end ? active : !active);
    }

    // Every component element enabled or disabled; other elements skipped.
    template <class List>
    static void SetEnableds(List& list, bool enabled) {
        using namespace collection_access;
        for (int32_t i = 0; i < Count(list); ++i) SwitchEnabled(At(list, i), enabled);
    }
    template <class List>
    static void SetEnabledsAll(List& list, bool enabled, int32_t index) {
        using namespace collection_access;
        for (int32_t i = 0; i < Count(list); ++i) SwitchEnabled(At(list, i), i == index ? enabled : !enabled);
    }
    template <class List>
    static void SetEnabledsAll(List& list, bool enabled, int32_t start, int32_t end) {
        using namespace collection_access;
        for (int32_t i = 0; i < Count(list); ++i)
            SwitchEnabled(At(list, i), i >= start && i < end ? enabled : !enabled);
    }

    // Gives the scene object of component i the sibling position offset + i; a null element raises the
    // null-reference error.
    template <class List>
    static void SortTransforms(List& list, int32_t offset) {
        using namespace collection_access;
        for (int32_t i = 0; i < Count(list); ++i) {
            auto* component = Require(At(list, i));
            component->GetSceneObject().SetSiblingIndex(static_cast<size_t>(offset + i));
        }
    }

private:
    template <class Object>
    static void DestroyObjectOf(Object& object) {
        if constexpr (std::is_base_of_v<platform::Component, Object>) {
            platform::SceneObject& owner = object.GetSceneObject();
            owner.GetEngine().Destroy(owner);
        } else {
            DestroyItself(object);
        }
    }

    template <class Object>
    static void DestroyItself(Object& object) {
        platform::Engine& engine = platform::Engine::Current();
        if constexpr (std::is_base_of_v<platform::Component, Object> ||
                      std::is_same_v<Object, platform::SceneObject>) {
            engine.Destroy(object);
        } else if (auto* sceneObject = dynamic_cast<platform::SceneObject*>(&object)) {
            engine.Destroy(*sceneObject);
        } else if (auto* component = dynamic_cast<platform::Component*>(&object)) {
            engine.Destroy(*component);
        }
    }

    template <class E>
    static void SwitchActive(const E& element, bool active) {
        auto* object = collection_access::Live(element);
        if (object == nullptr) return;
        using Object = std::remove_cv_t<std::remove_pointer_t<decltype(object)>>;
        if constexpr (std::is_same_v<Object, platform::SceneObject>) {
            object->SetActive(active);
        } else if constexpr (std::is_base_of_v<platform::Component, Object>) {
            object->GetSceneObject().SetActive(active);
        } else if constexpr (std::is_base_of_v<Object, platform::SceneObject>) {
            if (auto* sceneObject = dynamic_cast<platform::SceneObject*>(object)) {
                sceneObject->SetActive(active);
            } else if (auto* component = dynamic_cast<platform::Component*>(object)) {
                component->GetSceneObject().SetActive(active);
            }
        }
    }

    template <class E>
    static void SwitchEnabled(const E& element, bool enabled) {
        auto* object = collection_access::Live(element);
        if (object == nullptr) return;
        using Object = std::remove_cv_t<std::remove_pointer_t<decltype(object)>>;
        if constexpr (std::is_base_of_v<platform::Component, Object>) {
            object->SetEnabled(enabled);
        } else if constexpr (std::is_polymorphic_v<Object>) {
            if (auto* component = dynamic_cast<platform::Component*>(object)) component->SetEnabled(enabled);
        }
    }

    template <class Action, class Array>
    static void Invoke(Action& action, int32_t index, Array& array) {
        using Element = decltype(collection_access::At(array, index));
        if constexpr (std::is_invocable_v<Action&, int32_t, Element>) {
            action(index, collection_access::At(array, index));
        } else if constexpr (std::is_invocable_v<Action&, Element>) {
            action(collection_access::At(array, index));
        } else {
            static_assert(std::is_invocable_v<Action&, int32_t>,
                          "the action takes an element, an index or both");
            action(index);
        }
    }
};
