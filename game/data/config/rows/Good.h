#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One good of the prop shop.
class Good final : public RowOf<Good> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 7;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("prop_id", "PropId", self.PropId_);
        visit("name", "Name", self.Name_);
        visit("price", "Price", self.Price_);
        visit("desc", "Desc", self.Desc_);
        visit("price_type", "PriceType", self.PriceType_);
        visit("spriteName", "SpriteName", self.SpriteName_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit Good(const nlohmann::json& json) { ReadColumns(json); }
    Good(int32_t id, int32_t propId, std::string name, int32_t price, std::string desc, int32_t priceType,
         std::string spriteName)
        : ID_(id),
          PropId_(propId),
          Name_(std::move(name)),
          Price_(price),
          Desc_(std::move(desc)),
          PriceType_(priceType),
          SpriteName_(std::move(spriteName)) {}
    static std::shared_ptr<Good> DeserializeGood(const nlohmann::json& json) {
        return std::make_shared<Good>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    int32_t PropId() const { return PropId_; }
    const std::string& Name() const { return Name_; }
    int32_t Price() const { return Price_; }
    const std::string& Desc() const { return Desc_; }
    int32_t PriceType() const { return PriceType_; }
    const std::string& SpriteName() const { return SpriteName_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    int32_t PropId_ = 0;
    std::string Name_;
    int32_t Price_ = 0;
    std::string Desc_;
    int32_t PriceType_ = 0;
    std::string SpriteName_;
};

}  // namespace cfg
