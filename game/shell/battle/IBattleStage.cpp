/*
 * Keeps one stage pointer per engine in a service record, so that entities reach their stage
 * through the engine alone. The pointer is not owned: a stage has to detach itself before it is
 * destroyed.
 */
#include "game/shell/battle/IBattleStage.h"

#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"

namespace SrcFramework {

namespace {

// The per-engine link to the stage.
struct StageLink {
    explicit StageLink(platform::Engine&) {}
    IBattleStage* stage = nullptr;
};

}  // namespace

IBattleStage& IBattleStage::Of(platform::Engine& engine) {
    IBattleStage* stage = TryOf(engine);
    if (stage == nullptr) throw platform::InvalidOperationException("No battle stage is attached.");
    return *stage;
}

IBattleStage* IBattleStage::TryOf(platform::Engine& engine) {
    return engine.Service<StageLink>().stage;
}

void IBattleStage::Attach(platform::Engine& engine, IBattleStage* stage) {
    engine.Service<StageLink>().stage = stage;
}

}  // namespace SrcFramework
