/*
 * Keeps one process-wide table from exact component type and routine name to a starter function.
 * Register fills it and Find reads it, both under the table's lock, which is released before the
 * caller runs the starter.
 */
#include "platform/engine/RoutineMethods.h"

#include <map>
#include <mutex>

#include "platform/engine/Component.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

namespace {

struct Table {
    std::mutex lock;
    // Nodes never move or go, so a found starter stays valid.
    std::map<std::type_index, std::map<std::string, RoutineStarter, std::less<>>> byType;
};

// Built on first use, so registering from static initialisers works in whatever order they run.
Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace

void RoutineMethods::Register(std::type_index componentType, std::string name, RoutineStarter start) {
    if (name.empty()) throw ArgumentException("A routine needs a name.", "name");
    if (!start) throw ArgumentNullException("start");
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    auto& routines = table.byType[componentType];
    // Raises an error because emplace would silently keep the old starter.
    if (routines.contains(name))
        throw ArgumentException("The component type already has a routine '" + name + "'.", "name");
    routines.emplace(std::move(name), std::move(start));
}

const RoutineStarter* RoutineMethods::Find(const Component& component, std::string_view name) {
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    // Uses the dynamic type, so routines registered for a base class are not found.
    auto type = table.byType.find(std::type_index(typeid(component)));
    if (type == table.byType.end()) return nullptr;
    auto routine = type->second.find(name);
    return routine == type->second.end() ? nullptr : &routine->second;
}

}  // namespace platform
