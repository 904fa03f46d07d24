#include "platform/engine/ImmediateOverlay.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

ImmediateOverlay::ImmediateOverlay(Engine& engine)
    : engine_(engine),
      step_(engine.AddFrameStep(FramePhase::AfterLateUpdate, "immediate overlay", [this] { Paint(); })) {}

ImmediateOverlay::~ImmediateOverlay() {
    engine_.Steps().Remove(step_);
}

ImmediateOverlay& ImmediateOverlay::Of(Engine& engine) {
    return engine.Service<ImmediateOverlay>();
}

ImmediateOverlay::Token ImmediateOverlay::AddPainter(Painter painter) {
    if (!painter) throw ArgumentNullException("painter");
    painters_.push_back({++lastToken_, std::move(painter)});
    return lastToken_;
}

bool ImmediateOverlay::RemovePainter(Token token) {
    return std::erase_if(painters_, [token](const Entry& entry) { return entry.token == token; }) > 0;
}

void ImmediateOverlay::Label(const Rect& box, std::string text, int32_t fontSize) {
    if (!painting_) {
        Console::LogWarning("An overlay label drawn outside the overlay pass is dropped: " + text);
        return;
    }
    labels_.push_back({box, std::move(text), fontSize});
}

void ImmediateOverlay::Paint() {
    labels_.clear();
    painting_ = true;
    // A painter may add or remove painters: one added now first paints in the next pass, one removed
    // now does not paint any more.
    const Token last = lastToken_;
    Token current = 0;
    for (;;) {
        // Tokens rise in the order added, so the next painter is the first one past `current`.
        auto next = std::find_if(painters_.begin(), painters_.end(),
                                 [current](const Entry& entry) { return entry.token > current; });
        if (next == painters_.end() || next->token > last) break;
        current = next->token;
        const Painter painter = next->painter;
        try {
            painter(*this);
        } catch (const std::exception& error) {
            Console::LogError(fmt::format("An overlay painter failed: {}", FullTextOf(error)));
        }
    }
    painting_ = false;
}

}  // namespace platform
