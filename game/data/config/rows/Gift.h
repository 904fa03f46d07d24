#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One reward of one gift code.
class Gift final : public RowOf<Gift> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 12;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("code", "Code", self.Code_);
        visit("coin", "Coin", self.Coin_);
        visit("diamond", "Diamond", self.Diamond_);
        visit("props_dic", "PropsDic", self.PropsDic_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit Gift(const nlohmann::json& json) { ReadColumns(json); }
    Gift(int32_t id, std::string code, int64_t coin, int64_t diamond, IntMap propsDic)
        : ID_(id), Code_(std::move(code)), Coin_(coin), Diamond_(diamond), PropsDic_(std::move(propsDic)) {}
    static std::shared_ptr<Gift> DeserializeGift(const nlohmann::json& json) {
        return std::make_shared<Gift>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    const std::string& Code() const { return Code_; }
    int64_t Coin() const { return Coin_; }
    int64_t Diamond() const { return Diamond_; }
    const IntMap& PropsDic() const { return PropsDic_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    std::string Code_;
    int64_t Coin_ = 0;
    int64_t Diamond_ = 0;
    IntMap PropsDic_;
};

}  // namespace cfg
