/*
 * Links skill ids to their graphs: OnInit fills the list of graphs, ReleaseSkill searches it and
 * starts the matching graph at its root, and a steal node comes back here to send its request.
 */
#include <fmt/format.h>

#include "framework/client/core/ClientBase.h"
#include "game/data/config/rows/Skill.h"
#include "game/shell/battle/BattleAssets.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/SkillGraph.h"
#include "game/shell/battle/SkillManager.h"
#include "game/shell/battle/SkillNodes.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"

namespace SrcFramework {

void SkillManager::OnInit() {
    platform::Resources& resources = GetEngine().Assets();
    // Registration comes first, so that the loaders are known when LoadAll reads the files.
    BattleAssets::Register(resources.Data());
    skills = resources.Data().LoadAll<Graphs::SkillGraph>(kSkillFolder);
}

void SkillManager::ReleaseSkill(GameEntity& attacker, const std::shared_ptr<const cfg::Skill>& model) {
    if (!model) return;
    for (const auto& graph : skills) {
        if (graph->Id() != model->Id()) continue;
        if (attacker.anim) attacker.anim->SetTrigger("atk");
        // The first graph with the id plays and the search ends, so a later one with the same id
        // is not reached.
        graph->root->PlaySkill(attacker, model);
        return;
    }
    platform::Console::Log(fmt::format("{0} 没有匹配的技能 {1}",
                                       attacker.dataConfig ? attacker.dataConfig->EntityId : 0, model->Id()));
}

void SkillManager::SendSteal() {
    // Without a client instance the request is dropped silently.
    if (Net::Client::ClientBase* client = Net::Client::ClientBase::Instance())
        client->SendRT(kStealRequest, {});
}

}  // namespace SrcFramework
