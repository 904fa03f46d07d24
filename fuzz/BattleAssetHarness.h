#pragma once

// Shared by the battle data-asset targets: the game's resource folder (the sprites the seed files
// name), one input read as a data asset at a fixed path, and the rule that a refusal is the documented
// invalid-data error.

#include <cstddef>
#include <cstdint>
#include <string>
#include <typeindex>

#include "fuzz/FuzzSupport.h"
#include "platform/engine/Resources.h"

namespace Fuzz {

// The resources of the game's asset folder, with the kinds `registerKinds` adds.
template <class Register>
platform::Resources& BattleResources(Register registerKinds) {
    static platform::Resources* resources = [&] {
        auto* made = new platform::Resources(TESSERA_ASSETS_DIR);
        registerKinds(made->Data());
        return made;
    }();
    return *resources;
}

// Reads `data` as the text of the data asset at `path`; checks the object it makes with `check`.
template <class T, class Check>
void LoadBattleAsset(platform::Resources& resources, const char* path, const uint8_t* data, size_t size,
                     Check check) {
    const std::string slash(path);
    const platform::TextAsset text{slash.substr(slash.rfind('/') + 1), slash,
                                   std::string(reinterpret_cast<const char*>(data), size)};
    Run({platform::ExceptionKind::InvalidData}, [&] {
        std::type_index type = typeid(void);
        auto object = resources.Data().Parse(text, type);
        if (type == typeid(T)) check(*std::static_pointer_cast<T>(object));
    });
}

}  // namespace Fuzz
