#pragma once

#include <memory>
#include <vector>

#include "game/shell/Node.h"

namespace SrcFramework::Node {

// A node that acts: Execute runs every child that is an ActionNode, in list order; other children are
// skipped.
class ActionNode : public SkillEditor::Node {
public:
    virtual void Execute() {
        // A child may change the list while it runs: walk the children present at the call.
        const std::vector<std::shared_ptr<SkillEditor::Node>> current = children;
        for (const auto& child : current) {
            if (auto* action = dynamic_cast<ActionNode*>(child.get())) action->Execute();
        }
    }
};

}  // namespace SrcFramework::Node
