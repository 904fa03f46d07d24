#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/shell/Node.h"
#include "platform/engine/Handle.h"

namespace cfg {
class Skill;
}

namespace SrcFramework {
class GameEntity;
namespace Node {
class SkillRootNode;
}
}  // namespace SrcFramework

namespace SrcFramework::Graphs {

// The skill graph of one role skill: a root and the node tree below it, loaded from a data asset whose
// name is the skill id. The asset is shared by every caster: `sender`, `model` and `targets` describe
// the latest release and are overwritten by the next. Main thread only.
class SkillGraph : public SkillEditor::Graph {
public:
    std::shared_ptr<Node::SkillRootNode> root;
    // Written by target nodes, read by the nodes after them; kept from one release to the next, so a
    // node may meet fighters destroyed since (every node skips those).
    std::vector<platform::Handle<GameEntity>> targets;
    platform::Handle<GameEntity> sender;
    std::shared_ptr<const cfg::Skill> model;
    // The asset's name: the skill id in decimal.
    std::string name;

    // The skill id: the name parsed as an integer (the loader refuses other names).
    int32_t Id() const { return id_; }
    void SetName(std::string assetName, int32_t id) {
        name = std::move(assetName);
        id_ = id;
    }

private:
    int32_t id_ = 0;
};

}  // namespace SrcFramework::Graphs
