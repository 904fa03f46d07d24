// Feeds one skill graph file to its loader. A faulty graph must end in the documented refusal (the
// invalid-data error naming the file and the node); anything else that escapes, a crash or a sanitizer
// report is a finding. A loaded graph is walked from its root, which must stay within the depth limit
// and reach every node at most once.

#include <vector>

#include "fuzz/BattleAssetHarness.h"
#include "game/shell/battle/SkillGraphLoader.h"
#include "game/shell/battle/SkillNodes.h"

namespace {

void Walk(const SrcFramework::SkillEditor::Node& node, size_t depth, size_t& visited) {
    if (depth > SrcFramework::SkillGraphLoader::kMaxDepth) __builtin_trap();
    if (++visited > SrcFramework::SkillGraphLoader::kMaxNodes) __builtin_trap();
    for (const auto& child : node.children) Walk(*child, depth + 1, visited);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Resources& resources = Fuzz::BattleResources(&SrcFramework::SkillGraphLoader::Register);
    Fuzz::LoadBattleAsset<SrcFramework::Graphs::SkillGraph>(resources, "技能数据/101", data, size,
                                                            [](SrcFramework::Graphs::SkillGraph& graph) {
                                                                if (!graph.root) __builtin_trap();
                                                                size_t visited = 0;
                                                                Walk(*graph.root, 0, visited);
                                                            });
    return 0;
}
