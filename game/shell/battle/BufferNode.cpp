/*
 * Turns the buff configured on a skill-graph node into a fresh BufferModel for one bearer. The
 * kind table decides the text, the stat and the tick; a stat change is applied at once, while its
 * undoing and the tick are stored as functions. The finished model goes to the BuffManager, which
 * stamps its times and runs those functions later. They hold a handle to the bearer, not a
 * pointer, because the entity may be gone by then.
 */
#include <fmt/format.h>

#include "game/shell/battle/BuffManager.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/IBattleStage.h"
#include "game/shell/battle/NumericalManager.h"
#include "game/shell/battle/SkillGraph.h"
#include "game/shell/battle/SkillManager.h"
#include "game/shell/battle/SkillNodes.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FloatToInt.h"

namespace SrcFramework::Node {

namespace {

constexpr platform::Color kBlue{0, 0, 1, 1};
constexpr platform::Color kBlack{0, 0, 0, 1};
constexpr platform::Color kRed{1, 0, 0, 1};
constexpr platform::Color kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr float kEffectSeconds = 2;
// A burn takes this share of the bearer's panel MaxHP per tick.
constexpr float kBurnShare = 0.005f;

enum class Tick { None, Burn, Bleed, Heal };

// What one buff kind does: the text shown at application, the stat it moves by +/- N (undone at the
// end), and its tick.
struct BuffKind {
    // Matched against BufferModel::Buff_Id. A null `text` shows nothing; a null `stat` means no
    // stat change, and `sign` is then unused.
    int32_t id;
    const char* text;
    platform::Color color;
    int32_t NumericalBase::*stat;
    int32_t sign;
    Tick tick;
};

// Several ids share one effect on purpose of stacking: AddBuffer refreshes only an equal id, so
// 10008 and 10010 with a number of 20 each raise ATK by 40 together. Rows without stat and tick
// still reach the manager, which keeps their time and lets HasBuff find them.
constexpr BuffKind kKinds[] = {
    {10000, "速度提升", kBlue, &NumericalBase::ActionSpeed, 1, Tick::None},
    {10001, nullptr, kBlack, nullptr, 0, Tick::None},
    {10002, "速度降低", kBlack, &NumericalBase::ActionSpeed, -1, Tick::None},
    {10003, "附加灼烧", kRed, nullptr, 0, Tick::Burn},
    {10004, "防御提升", kBlue, &NumericalBase::Defence, 1, Tick::None},
    {10005, nullptr, kBlack, nullptr, 0, Tick::None},
    {10006, "穿甲提升", kBlue, &NumericalBase::ArmorPenetration, 1, Tick::None},
    {10007, "持续伤害", kBlack, nullptr, 0, Tick::Bleed},
    {10008, "攻击增加", kBlue, &NumericalBase::ATK, 1, Tick::None},
    {10009, "防御降低", kBlack, &NumericalBase::Defence, -1, Tick::None},
    {10010, "攻击增加", kBlue, &NumericalBase::ATK, 1, Tick::None},
    {10011, "攻击增加", kBlue, &NumericalBase::ATK, 1, Tick::None},
    {10012, "防御提升", kBlue, &NumericalBase::Defence, 1, Tick::None},
    {10013, "眩晕", kBlack, nullptr, 0, Tick::None},
    {10014, nullptr, kBlack, nullptr, 0, Tick::Heal},
    {10015, "易伤", kYellow, nullptr, 0, Tick::None},
};

// Null for an id outside the table; AddBuff then registers the buff with no text, stat change or
// tick.
const BuffKind* FindKind(int32_t id) {
    for (const BuffKind& kind : kKinds) {
        if (kind.id == id) return &kind;
    }
    return nullptr;
}

// `number` is fixed when the buff is applied, whereas a burn ignores it and reads the bearer's
// MaxHP at each tick. Burn and bleed name the bearer itself as the source of the damage.
std::function<void()> TickOf(Tick tick, const platform::Handle<GameEntity>& bearer, int32_t number) {
    switch (tick) {
        case Tick::Burn:
            return [bearer] {
                GameEntity* target = bearer.Get();
                if (target == nullptr) return;
                target->Stage().Spawn(PoolType::灼烧, target->GetTransform().Position(), kEffectSeconds);
                // The product is truncated: MaxHP 10150 gives 50.75 and so 50, and a MaxHP below
                // 200 gives 0.
                target->Hert(*target, platform::FloatToInt<int32_t>(
                                          static_cast<float>(target->PanelData.MaxHP) * kBurnShare));
            };
        case Tick::Bleed:
            return [bearer, number] {
                if (GameEntity* target = bearer.Get()) target->Hert(*target, number);
            };
        case Tick::Heal:
            return [bearer, number] {
                GameEntity* target = bearer.Get();
                if (target == nullptr) return;
                target->Stage().Spawn(PoolType::治疗1, target->GetTransform().Position(), kEffectSeconds);
                target->Treat(number);
            };
        case Tick::None:
            break;
    }
    // An empty function, which the buff manager skips when a tick falls due.
    return {};
}

}  // namespace

// A bearer that no longer exists ends the call without effect; one without a data asset raises an
// error, since the number can't be worked out.
void BufferNode::AddBuff(const platform::Handle<GameEntity>& tar) {
    auto buff = std::make_shared<BufferModel>();
    buff->Buff_Id = model.Buff_Id;
    buff->Interval = model.Interval;
    buff->icon = model.icon;
    buff->TotalTime = model.TotalTime;
    buff->skillID = GraphOf(*this).Id();
    buff->skillLevel = SkillManager::GetSkillLevelBySkillID(buff->skillID);
    buff->entity = tar;
    GameEntity* bearer = tar.Get();
    if (bearer == nullptr) return;
    if (!bearer->dataConfig) throw platform::NullReferenceException("The buff's bearer has no data asset.");
    // The number is the bearer's: skill numbers made of ATK or Defence read the bearer's panel.
    const int32_t number = NumericalManager::GetSkillNum(buff->skillID, *bearer->dataConfig);
    IBattleStage& stage = bearer->Stage();
    if (const BuffKind* kind = FindKind(buff->Buff_Id)) {
        if (kind->text != nullptr) {
            stage.ShowText(TextDisplay::BF_Text, kind->text, bearer->GetTransform().Position(), kind->color);
        }
        if (kind->stat != nullptr) {
            // With sign -1 and number 30 the change is -30: Defence in BuffData drops by 30, and
            // the end action subtracts -30 to restore it. The amount is captured, so later changes
            // to the bearer's panel don't alter what is undone.
            const int32_t change = kind->sign * number;
            bearer->BuffData.*(kind->stat) += change;
            buff->completeAction = [tar, stat = kind->stat, change] {
                if (GameEntity* target = tar.Get()) target->BuffData.*stat -= change;
            };
        }
        buff->action = TickOf(kind->tick, tar, number);
    }
    // On a refresh the manager runs the older buff's end action and drops this model. With a
    // number of 20, BuffData goes from 20 to 40 above, back to 20 here, and to 0 when the older
    // buff ends, so repeats don't pile up.
    stage.Buffs().AddBuffer(buff);
}

}  // namespace SrcFramework::Node
