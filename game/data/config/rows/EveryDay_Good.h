#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One good of the daily shop; Count[i] is the count of PropDatalist[i].
class EveryDay_Good final : public RowOf<EveryDay_Good> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 6;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("Name", "Name", self.Name_);
        visit("desc", "Desc", self.Desc_);
        visit("prop_datalist", "PropDatalist", self.PropDatalist_);
        visit("Count", "Count", self.Count_);
        visit("price", "Price", self.Price_);
        visit("price_type", "PriceType", self.PriceType_);
        visit("spriteName", "SpriteName", self.SpriteName_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit EveryDay_Good(const nlohmann::json& json) { ReadColumns(json); }
    EveryDay_Good(int32_t id, std::string name, std::string desc, IntList propDatalist, IntList count,
                  int32_t price, int32_t priceType, std::string spriteName)
        : ID_(id),
          Name_(std::move(name)),
          Desc_(std::move(desc)),
          PropDatalist_(std::move(propDatalist)),
          Count_(std::move(count)),
          Price_(price),
          PriceType_(priceType),
          SpriteName_(std::move(spriteName)) {}
    static std::shared_ptr<EveryDay_Good> DeserializeEveryDay_Good(const nlohmann::json& json) {
        return std::make_shared<EveryDay_Good>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    const std::string& Name() const { return Name_; }
    const std::string& Desc() const { return Desc_; }
    const IntList& PropDatalist() const { return PropDatalist_; }
    const IntList& Count() const { return Count_; }
    int32_t Price() const { return Price_; }
    int32_t PriceType() const { return PriceType_; }
    const std::string& SpriteName() const { return SpriteName_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    std::string Name_;
    std::string Desc_;
    IntList PropDatalist_;
    IntList Count_;
    int32_t Price_ = 0;
    int32_t PriceType_ = 0;
    std::string SpriteName_;
};

}  // namespace cfg
