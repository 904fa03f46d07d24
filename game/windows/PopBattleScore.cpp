/*
 * Shows a change of battle power as a counting number and hides itself again. `Show` sets the
 * state and starts a tween sequence that moves `BattleScore`, `OnFrame` copies that number into
 * the label while `isShow` is set, and a callback of the sequence ends the display.
 */
#include "game/windows/PopBattleScore.h"

#include <fmt/format.h>

#include "platform/engine/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace game {

void PopBattleScore::OnInit() {
    platform::SceneObject& root = GetSceneObject();
    // Keeps a label that is already set, else takes the child of that name, and creates the object
    // or its text only where missing.
    const auto label = [&](platform::Handle<platform::ui::Text>& field, const char* name) {
        if (field) return;
        platform::SceneObject* child = root.FindChild(name);
        if (child == nullptr) child = &GetEngine().CreateObject(name, &root);
        auto* text = child->GetComponent<platform::ui::Text>();
        field = text != nullptr ? text : &child->AddComponent<platform::ui::Text>();
    };
    label(ScoreTmp, "ScoreTmp");
    label(ScoreAddTmp, "ScoreAddTmp");
    // A popup that is already showing stays visible.
    if (!isShow) root.SetActive(false);
}

void PopBattleScore::Show(int32_t from, int32_t to) {
    if (from == to) return;
    isShow = true;
    GetSceneObject().SetActive(true);
    // Set before the tween is built, as its getter reads the starting value from here.
    BattleScore = from;
    // Otherwise the hide callback of the earlier sequence could close the new display too soon.
    if (se) se->Kill();
    platform::Engine& engine = GetEngine();
    platform::Handle<PopBattleScore> self(this);
    se = platform::tween::NewSequence(engine);
    auto count = platform::tween::ToInt(
        engine, [self] { return self ? self->BattleScore : 0; },
        [self](const int32_t& value) {
            if (PopBattleScore* popup = self.Get()) popup->BattleScore = value;
        },
        to, kCountSeconds);
    se->Append(count);
    // The time counts from the start of the sequence, so the final number stands for 0.8 s after
    // the 1.2 s count.
    se->InsertCallback(kHideSeconds, [self] {
        if (PopBattleScore* popup = self.Get()) {
            popup->isShow = false;
            popup->GetSceneObject().SetActive(false);
        }
    });
    // Ties the sequence to the popup's object, so it does not outlive it.
    se->LinkTo(GetSceneObject());
    if (platform::ui::Text* add = ScoreAddTmp.Get()) {
        // Wraps as the 32-bit difference does.
        const int32_t change = static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
        // A negative number brings its own sign; zero cannot occur, since equal values returned
        // above.
        add->text = change > 0 ? fmt::format("+{0}", change) : fmt::format("{0}", change);
        add->color = change > 0 ? platform::Color{0, 1, 0, 1} : platform::Color::Red();
    }
}

void PopBattleScore::OnFrame() {
    if (!isShow) return;
    if (platform::ui::Text* score = ScoreTmp.Get()) score->text = fmt::format("战力:{0}", BattleScore);
}

}  // namespace game
