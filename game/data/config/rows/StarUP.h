#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One star rank of a role; NeedFragment is what rising to the next rank costs.
class StarUP final : public RowOf<StarUP> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 16;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("NeedFragment", "NeedFragment", self.NeedFragment_);
        visit("HP", "HP", self.HP_);
        visit("ATK", "ATK", self.ATK_);
        visit("DEF", "DEF", self.DEF_);
        visit("ARM", "ARM", self.ARM_);
        visit("CriRate", "CriRate", self.CriRate_);
        visit("CriDamage", "CriDamage", self.CriDamage_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit StarUP(const nlohmann::json& json) { ReadColumns(json); }
    StarUP(int32_t id, int32_t needFragment, int32_t hp, int32_t atk, int32_t def, int32_t arm,
           int32_t criRate, int32_t criDamage)
        : ID_(id),
          NeedFragment_(needFragment),
          HP_(hp),
          ATK_(atk),
          DEF_(def),
          ARM_(arm),
          CriRate_(criRate),
          CriDamage_(criDamage) {}
    static std::shared_ptr<StarUP> DeserializeStarUP(const nlohmann::json& json) {
        return std::make_shared<StarUP>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    int32_t NeedFragment() const { return NeedFragment_; }
    int32_t HP() const { return HP_; }
    int32_t ATK() const { return ATK_; }
    int32_t DEF() const { return DEF_; }
    int32_t ARM() const { return ARM_; }
    int32_t CriRate() const { return CriRate_; }
    int32_t CriDamage() const { return CriDamage_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    int32_t NeedFragment_ = 0;
    int32_t HP_ = 0;
    int32_t ATK_ = 0;
    int32_t DEF_ = 0;
    int32_t ARM_ = 0;
    int32_t CriRate_ = 0;
    int32_t CriDamage_ = 0;
};

}  // namespace cfg
