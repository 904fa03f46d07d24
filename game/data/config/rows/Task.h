#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One reward of one task; ids below 2000 are daily tasks.
class Task final : public RowOf<Task> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 10;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("Desc", "Desc", self.Desc_);
        visit("coin", "Coin", self.Coin_);
        visit("diamond", "Diamond", self.Diamond_);
        visit("props_dic", "PropsDic", self.PropsDic_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit Task(const nlohmann::json& json) { ReadColumns(json); }
    Task(int32_t id, std::string desc, int64_t coin, int64_t diamond, IntMap propsDic)
        : ID_(id), Desc_(std::move(desc)), Coin_(coin), Diamond_(diamond), PropsDic_(std::move(propsDic)) {}
    static std::shared_ptr<Task> DeserializeTask(const nlohmann::json& json) {
        return std::make_shared<Task>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    const std::string& Desc() const { return Desc_; }
    int64_t Coin() const { return Coin_; }
    int64_t Diamond() const { return Diamond_; }
    const IntMap& PropsDic() const { return PropsDic_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    std::string Desc_;
    int64_t Coin_ = 0;
    int64_t Diamond_ = 0;
    IntMap PropsDic_;
};

}  // namespace cfg
