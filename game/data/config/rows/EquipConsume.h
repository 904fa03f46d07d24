#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/CfgEnums.h"
#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One cost of one forge step; enhancement rows are keyed 10 + their Level.
class EquipConsume final : public RowOf<EquipConsume> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 9;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("type", "Type", self.Type_);
        visit("Level", "Level", self.Level_);
        visit("coin", "Coin", self.Coin_);
        visit("diamond", "Diamond", self.Diamond_);
        visit("props_dic", "PropsDic", self.PropsDic_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit EquipConsume(const nlohmann::json& json) { ReadColumns(json); }
    EquipConsume(int32_t id, ConsumeType type, int32_t level, int64_t coin, int64_t diamond, IntMap propsDic)
        : ID_(id),
          Type_(type),
          Level_(level),
          Coin_(coin),
          Diamond_(diamond),
          PropsDic_(std::move(propsDic)) {}
    static std::shared_ptr<EquipConsume> DeserializeEquipConsume(const nlohmann::json& json) {
        return std::make_shared<EquipConsume>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    ConsumeType Type() const { return Type_; }
    int32_t Level() const { return Level_; }
    int64_t Coin() const { return Coin_; }
    int64_t Diamond() const { return Diamond_; }
    const IntMap& PropsDic() const { return PropsDic_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    ConsumeType Type_{};
    int32_t Level_ = 0;
    int64_t Coin_ = 0;
    int64_t Diamond_ = 0;
    IntMap PropsDic_;
};

}  // namespace cfg
