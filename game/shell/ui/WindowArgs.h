#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/base/collections/MyDictionary.h"
#include "game/shell/ui/UIArgBase.h"
#include "platform/engine/Handle.h"

namespace SrcFramework {
class RoleEntityData;
}

namespace game {

class RoleItemView;

// Which kind of battle produced a result.
enum class WinType : int32_t { Normal = 0, Boss = 1, Underground = 2, Everyday = 3 };

// What the battle result window shows after a victory or a sweep. `EquipIds` and `Props` may be absent
// (the result window then shows only the currency cards).
class UIWinArg : public UIArgBase {
public:
    int32_t GetCoins = 0;
    int32_t GetDiamonds = 0;
    int32_t GetExpballs = 0;
    WinType Type = WinType::Normal;
    // Equipment configuration ids gained, one entry per piece.
    std::optional<std::vector<int32_t>> EquipIds;
    // Prop id to count gained.
    std::optional<Net::System::MyDictionary<int32_t, int32_t>> Props;
};

// The role cell whose role the role window shows.
class UIRoleInfoArg : public UIArgBase {
public:
    platform::Handle<RoleItemView> target;
};

// The role data asset whose skills the skill window shows.
class UISkillArg : public UIArgBase {
public:
    std::shared_ptr<SrcFramework::RoleEntityData> data;
};

}  // namespace game
