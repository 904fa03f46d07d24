#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One sign-in entry (loaded, not read by the game).
class Sign final : public RowOf<Sign> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 14;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("Name", "Name", self.Name_);
        visit("SpriteName", "SpriteName", self.SpriteName_);
        visit("Coin", "Coin", self.Coin_);
        visit("Diamond", "Diamond", self.Diamond_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit Sign(const nlohmann::json& json) { ReadColumns(json); }
    Sign(int32_t id, std::string name, std::string spriteName, int32_t coin, int32_t diamond)
        : ID_(id),
          Name_(std::move(name)),
          SpriteName_(std::move(spriteName)),
          Coin_(coin),
          Diamond_(diamond) {}
    static std::shared_ptr<Sign> DeserializeSign(const nlohmann::json& json) {
        return std::make_shared<Sign>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    const std::string& Name() const { return Name_; }
    const std::string& SpriteName() const { return SpriteName_; }
    int32_t Coin() const { return Coin_; }
    int32_t Diamond() const { return Diamond_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    std::string Name_;
    std::string SpriteName_;
    int32_t Coin_ = 0;
    int32_t Diamond_ = 0;
};

}  // namespace cfg
