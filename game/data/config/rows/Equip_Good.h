#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/EntryText.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One good of the equipment shop; Consume holds the price as "id_count" entry texts.
class Equip_Good final : public RowOf<Equip_Good> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 8;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("eid", "Eid", self.Eid_);
        visit("consume", "Consume", self.Consume_);
        visit("Quality", "Quality", self.Quality_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column, an entry
    // text of consume that is no kind_count included.
    explicit Equip_Good(const nlohmann::json& json) {
        ReadColumns(json);
        EntryText::CheckColumn("consume", Consume_);
    }
    Equip_Good(int32_t id, int32_t eid, StringList consume, int32_t quality)
        : ID_(id), Eid_(eid), Consume_(std::move(consume)), Quality_(quality) {}
    static std::shared_ptr<Equip_Good> DeserializeEquip_Good(const nlohmann::json& json) {
        return std::make_shared<Equip_Good>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    int32_t Eid() const { return Eid_; }
    const StringList& Consume() const { return Consume_; }
    int32_t Quality() const { return Quality_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    int32_t Eid_ = 0;
    StringList Consume_;
    int32_t Quality_ = 0;
};

}  // namespace cfg
