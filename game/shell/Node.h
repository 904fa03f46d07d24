#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineMath.h"

namespace SrcFramework::SkillEditor {

class Graph;

// A node of a skill graph asset: its graph, identity, editor position and children. The graph owns its
// nodes; a node refers back to it weakly.
class Node {
public:
    virtual ~Node() = default;

    std::weak_ptr<Graph> graph;
    std::string guid;
    platform::Vector2 position{};
    std::vector<std::shared_ptr<Node>> children;

    // Empty in the base.
    virtual void Init() {}
};

// A graph asset: its nodes.
class Graph {
public:
    virtual ~Graph() = default;

    std::vector<std::shared_ptr<Node>> nodes;
};

}  // namespace SrcFramework::SkillEditor
