#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One main-line level; the level map lists the rows in file order.
class Level final : public RowOf<Level> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 4;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("Name", "Name", self.Name_);
        visit("MonsterLevel", "MonsterLevel", self.MonsterLevel_);
        visit("Monsters", "Monsters", self.Monsters_);
        visit("BGIndex", "BGIndex", self.BGIndex_);
        visit("CoinDrop", "CoinDrop", self.CoinDrop_);
        visit("firstDiamondDrop", "FirstDiamondDrop", self.FirstDiamondDrop_);
        visit("ExpballDrop", "ExpballDrop", self.ExpballDrop_);
        visit("ExpDrop", "ExpDrop", self.ExpDrop_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit Level(const nlohmann::json& json) { ReadColumns(json); }
    Level(int32_t id, std::string name, int32_t monsterLevel, IntList monsters, int32_t bGIndex,
          int32_t coinDrop, int32_t firstDiamondDrop, int32_t expballDrop, int32_t expDrop)
        : ID_(id),
          Name_(std::move(name)),
          MonsterLevel_(monsterLevel),
          Monsters_(std::move(monsters)),
          BGIndex_(bGIndex),
          CoinDrop_(coinDrop),
          FirstDiamondDrop_(firstDiamondDrop),
          ExpballDrop_(expballDrop),
          ExpDrop_(expDrop) {}
    static std::shared_ptr<Level> DeserializeLevel(const nlohmann::json& json) {
        return std::make_shared<Level>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    const std::string& Name() const { return Name_; }
    int32_t MonsterLevel() const { return MonsterLevel_; }
    const IntList& Monsters() const { return Monsters_; }
    int32_t BGIndex() const { return BGIndex_; }
    int32_t CoinDrop() const { return CoinDrop_; }
    int32_t FirstDiamondDrop() const { return FirstDiamondDrop_; }
    int32_t ExpballDrop() const { return ExpballDrop_; }
    int32_t ExpDrop() const { return ExpDrop_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    std::string Name_;
    int32_t MonsterLevel_ = 0;
    IntList Monsters_;
    int32_t BGIndex_ = 0;
    int32_t CoinDrop_ = 0;
    int32_t FirstDiamondDrop_ = 0;
    int32_t ExpballDrop_ = 0;
    int32_t ExpDrop_ = 0;
};

}  // namespace cfg
