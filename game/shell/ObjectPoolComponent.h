#pragma once

#include <string_view>

#include "game/shell/Component.h"

namespace SrcFramework::Runtime::Component {

// Holds no pool: pooling of battle objects belongs to the pool manager.
class ObjectPoolComponent final : public Component<ObjectPoolComponent> {
public:
    static constexpr std::string_view kFullTypeName = "SrcFramework.Runtime.Component.ObjectPoolComponent";

    ObjectPoolComponent* InitComponent() override { return this; }
};

}  // namespace SrcFramework::Runtime::Component
