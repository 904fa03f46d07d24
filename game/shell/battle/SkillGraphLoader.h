#pragma once

#include <cstddef>
#include <memory>

#include "game/shell/battle/SkillGraph.h"
#include "platform/engine/DataAssets.h"

namespace SrcFramework {

// Reads skill graphs from their JSON files; the format is written down beside the files
// (assets/技能数据/README.md). A graph is refused, with its file and node named, for an unknown node
// type, a missing or ill-typed field, a child that names no node, a node with two parents, a cycle, a
// branch deeper than kMaxDepth, more than kMaxNodes nodes, no root or a second root, or a file name that
// is no skill id. Main thread only.
class SkillGraphLoader {
public:
    static constexpr const char* kKind = "SkillGraph";
    static constexpr size_t kMaxNodes = 256;
    // Levels below the root.
    static constexpr size_t kMaxDepth = 32;

    static void Register(platform::DataAssets& assets);
    static std::shared_ptr<Graphs::SkillGraph> Load(const platform::DataAssetSource& source);
};

}  // namespace SrcFramework
