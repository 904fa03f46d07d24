#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One stat bonus of one gem; the key is the gem's prop id.
class Gem final : public RowOf<Gem> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 17;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("HP", "HP", self.HP_);
        visit("ATK", "ATK", self.ATK_);
        visit("DEF", "DEF", self.DEF_);
        visit("ARIT", "ARIT", self.ARIT_);
        visit("CriDamage", "CriDamage", self.CriDamage_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit Gem(const nlohmann::json& json) { ReadColumns(json); }
    Gem(int32_t id, int64_t hp, int64_t atk, int64_t def, int64_t arit, int64_t criDamage)
        : ID_(id), HP_(hp), ATK_(atk), DEF_(def), ARIT_(arit), CriDamage_(criDamage) {}
    static std::shared_ptr<Gem> DeserializeGem(const nlohmann::json& json) {
        return std::make_shared<Gem>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    int64_t HP() const { return HP_; }
    int64_t ATK() const { return ATK_; }
    int64_t DEF() const { return DEF_; }
    int64_t ARIT() const { return ARIT_; }
    int64_t CriDamage() const { return CriDamage_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    int64_t HP_ = 0;
    int64_t ATK_ = 0;
    int64_t DEF_ = 0;
    int64_t ARIT_ = 0;
    int64_t CriDamage_ = 0;
};

}  // namespace cfg
