#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One prop (item) template; prop stacks of the player record are keyed by its id. Props of Type 2 are gems.
class Prop final : public RowOf<Prop> {
public:
    static constexpr const char* kKeyColumn = "id";
    static constexpr int32_t kTypeId = 1;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("id", "Id", self.Id_);
        visit("type", "Type", self.Type_);
        visit("spriteName", "SpriteName", self.SpriteName_);
        visit("Name", "Name", self.Name_);
        visit("canUse", "CanUse", self.CanUse_);
        visit("canBatch", "CanBatch", self.CanBatch_);
        visit("Des", "Des", self.Des_);
        visit("SellPrice", "SellPrice", self.SellPrice_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit Prop(const nlohmann::json& json) { ReadColumns(json); }
    Prop(int32_t id, int32_t type, std::string spriteName, std::string name, bool canUse, bool canBatch,
         std::string des, int32_t sellPrice)
        : Id_(id),
          Type_(type),
          SpriteName_(std::move(spriteName)),
          Name_(std::move(name)),
          CanUse_(canUse),
          CanBatch_(canBatch),
          Des_(std::move(des)),
          SellPrice_(sellPrice) {}
    static std::shared_ptr<Prop> DeserializeProp(const nlohmann::json& json) {
        return std::make_shared<Prop>(json);
    }

    // The table key.
    int32_t Key() const { return Id_; }
    int32_t Id() const { return Id_; }
    int32_t Type() const { return Type_; }
    const std::string& SpriteName() const { return SpriteName_; }
    const std::string& Name() const { return Name_; }
    bool CanUse() const { return CanUse_; }
    bool CanBatch() const { return CanBatch_; }
    const std::string& Des() const { return Des_; }
    int32_t SellPrice() const { return SellPrice_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t Id_ = 0;
    int32_t Type_ = 0;
    std::string SpriteName_;
    std::string Name_;
    bool CanUse_ = false;
    bool CanBatch_ = false;
    std::string Des_;
    int32_t SellPrice_ = 0;
};

}  // namespace cfg
