#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/CfgEnums.h"
#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One equipment template; player equipment refers to it by its equipment id.
class Equip final : public RowOf<Equip> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 3;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("Name", "Name", self.Name_);
        visit("Level", "Level", self.Level_);
        visit("type", "Type", self.Type_);
        visit("Sort", "Sort", self.Sort_);
        visit("SpriteName", "SpriteName", self.SpriteName_);
        visit("Desc", "Desc", self.Desc_);
        visit("career", "Career", self.Career_);
        visit("prop1", "Prop1", self.Prop1_);
        visit("prop2", "Prop2", self.Prop2_);
        visit("source", "Source", self.Source_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit Equip(const nlohmann::json& json) { ReadColumns(json); }
    Equip(int32_t id, std::string name, int32_t level, EquipType type, EquipSortType sort,
          std::string spriteName, std::string desc, CareerType career, int32_t prop1, int32_t prop2,
          StringList source)
        : ID_(id),
          Name_(std::move(name)),
          Level_(level),
          Type_(type),
          Sort_(sort),
          SpriteName_(std::move(spriteName)),
          Desc_(std::move(desc)),
          Career_(career),
          Prop1_(prop1),
          Prop2_(prop2),
          Source_(std::move(source)) {}
    static std::shared_ptr<Equip> DeserializeEquip(const nlohmann::json& json) {
        return std::make_shared<Equip>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    const std::string& Name() const { return Name_; }
    int32_t Level() const { return Level_; }
    EquipType Type() const { return Type_; }
    EquipSortType Sort() const { return Sort_; }
    const std::string& SpriteName() const { return SpriteName_; }
    const std::string& Desc() const { return Desc_; }
    CareerType Career() const { return Career_; }
    int32_t Prop1() const { return Prop1_; }
    int32_t Prop2() const { return Prop2_; }
    const StringList& Source() const { return Source_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    std::string Name_;
    int32_t Level_ = 0;
    EquipType Type_{};
    EquipSortType Sort_{};
    std::string SpriteName_;
    std::string Desc_;
    CareerType Career_{};
    int32_t Prop1_ = 0;
    int32_t Prop2_ = 0;
    StringList Source_;
};

}  // namespace cfg
