/*
 * Builds the constant maps and grades rolled affixes. Each map accessor keeps a function-local
 * static filled by a lambda, so the first call builds the map and later calls return a reference
 * to the same one. GetTLevel keeps no state: it scales the kind's roll bounds by the item's level
 * if the kind grows, then grades the value by its place between them.
 */
#include "game/data/constants/Configs.h"

namespace {

// The single-precision colour channel nearest to n / 255.
constexpr float Channel(int n) {
    // The cast comes first because integer division would give 0 for any n from 0 to 254.
    return static_cast<float>(n) / 255.0f;
}

}  // namespace

const Configs::Map<cfg::EquipSortType, std::pair<AttributeType, AttributeType>>& Configs::Equip_Base_Attr() {
    using S = cfg::EquipSortType;
    using A = AttributeType;
    static const auto map = [] {
        Map<S, std::pair<A, A>> m;
        m.Add(S::主武器, {A::攻击力, A::护甲穿透});
        m.Add(S::上衣, {A::最大生命, A::防御力});
        m.Add(S::鞋子, {A::最大生命, A::行动速度});
        m.Add(S::副武器, {A::攻击力, A::暴伤值});
        m.Add(S::项链, {A::攻击力, A::行动速度});
        m.Add(S::戒指, {A::暴击值, A::暴伤值});
        m.Add(S::盾牌, {A::最大生命, A::防御力});
        return m;
    }();
    return map;
}

const Configs::Map<int32_t, std::string>& Configs::T_Color() {
    static const auto map = [] {
        Map<int32_t, std::string> m;
        m.Add(1, "#FF4500");
        m.Add(2, "#FFA500");
        m.Add(3, "#FF0000");
        m.Add(4, "#FFD700");
        m.Add(5, "#8B0000");
        return m;
    }();
    return map;
}

const Configs::Map<int32_t, Net::Color>& Configs::Q_Color() {
    static const auto map = [] {
        Map<int32_t, Net::Color> m;
        m.Add(0, Net::Color::white());
        m.Add(1, Net::Color::green());
        m.Add(2, Net::Color::blue());
        m.Add(3, Net::Color::yellow());
        m.Add(4, Net::Color::red());
        return m;
    }();
    return map;
}

const Configs::Map<FetterType, Net::Color>& Configs::FetterColorDic() {
    static const auto map = [] {
        Map<FetterType, Net::Color> m;
        m.Add(FetterType::血契, Net::Color::blue());
        m.Add(FetterType::火焰, Net::Color::red());
        m.Add(FetterType::铁壁, Net::Color::yellow());
        m.Add(FetterType::精准, Net::Color::green());
        m.Add(FetterType::神速, Net::Color(Channel(54), 1.0f, Channel(218), 1.0f));
        m.Add(FetterType::暴怒, Net::Color(Channel(144), Channel(54), 1.0f, 1.0f));
        return m;
    }();
    return map;
}

const Configs::Map<cfg::CareerType, Net::Color>& Configs::CareerColorDic() {
    using C = cfg::CareerType;
    static const auto map = [] {
        Map<C, Net::Color> m;
        m.Add(C::刺客, Net::Color::black());
        m.Add(C::奶妈, Net::Color(Channel(204), Channel(51), Channel(139), 1.0f));
        m.Add(C::弓兵, Net::Color::yellow());
        m.Add(C::战士, Net::Color::red());
        m.Add(C::法师, Net::Color(Channel(36), Channel(10), Channel(64), 1.0f));
        return m;
    }();
    return map;
}

int32_t Configs::GetTLevel(const cfg::TBAttr& attrs, const ProtoData::EquipAttrModel& attr,
                           int32_t ReqLevel) {
    const cfg::Attr& row = *attrs.Get(static_cast<int32_t>(attr.type));
    // A kind that does not grow keeps factor 1, so ReqLevel leaves its bounds alone.
    const int32_t f = row.IsGrow() ? ReqLevel : 1;
    // 32-bit wrapping integer steps, then the comparison in single precision.
    const int32_t low = f * row.Min();
    const float range = static_cast<float>(f * row.Max() - f * row.Min());
    const float v = static_cast<float>(attr.Num - low);
    // Tested from the highest bound down, since each line relies on the earlier ones having
    // failed. With Min 2, Max 5 and level 10 a growing kind has low 20 and range 30: Num 45 gives
    // v 25, above 24, so tier 1; Num 37 gives 17, between 12 and 18, so tier 3. If Min equals Max,
    // the range is 0 and the exact value gets tier 1.
    if (v >= 0.8f * range) return 1;
    if (v >= 0.6f * range) return 2;
    if (v >= 0.4f * range) return 3;
    if (v >= 0.2f * range) return 4;
    return 5;
}
