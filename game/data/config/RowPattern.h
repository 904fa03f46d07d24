#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/EntryText.h"
#include "game/data/config/RowBase.h"

// The members every configuration row carries, generated from its one column list. A row's header
// writes the list and the class:
//
//     #define CFG_GEM_COLUMNS(X, C) X(C, Long, "HP", HP) X(C, Long, "ATK", ATK)
//
//     class Gem final : public RowOf<Gem> {
//         CFG_ROW_MEMBERS(Gem, 17, "ID", ID, CFG_GEM_COLUMNS)
//     };
//
// A column list takes a per-column macro X and a context C and expands to X(C, Kind, "key", Field) once
// per column after the key, in declaration order: Kind is one of cfg::column (ColumnKinds.h), "key" the
// JSON key (matched exactly, case included) and Field the accessor and the name the text form prints.
// The key column is always an int and comes first; CFG_ROW_MEMBERS(Row, typeId, "key", KeyField,
// COLUMNS) names it. Generated, in the key-then-list order:
//   kKeyColumn, kTypeId        the key's JSON key and the row type's fixed number
//   VisitColumns(self, visit)  visit("key", "Field", member) per column; reading (ColumnReader) and the
//                              text form (ColumnPrinter) both walk it
//   Row(json)                  reads every column, then checks the entry-text columns in order
//   Row(key, columns...)       takes every column in declaration order
//   DeserializeRow(json)       the shared row the table keeps
//   Key(), KeyField(), Field() the read accessors: numbers, booleans and enumerations by value, texts,
//                              lists and maps by reference
//   GetTypeId()

namespace cfg::detail {

template <class Kind>
using ColumnGet =
    std::conditional_t<std::is_scalar_v<ColumnType<Kind>>, ColumnType<Kind>, const ColumnType<Kind>&>;

// What a column of that kind must hold beyond its JSON kind; raises ConfigFormatException naming `key`.
template <class Kind>
void CheckColumn(const char* key, const ColumnType<Kind>& value) {
    if constexpr (std::is_same_v<Kind, column::EntryList>) EntryText::CheckColumn(key, value);
}

}  // namespace cfg::detail

#define CFG_COLUMN_VISIT(self, Kind, key, Field) visit(key, #Field, self.Field##_);
#define CFG_COLUMN_CHECK(C, Kind, key, Field) ::cfg::detail::CheckColumn<::cfg::column::Kind>(key, Field##_);
#define CFG_COLUMN_PARAM(C, Kind, key, Field) , ::cfg::ColumnType<::cfg::column::Kind> Field
#define CFG_COLUMN_INIT(C, Kind, key, Field) , Field##_(std::move(Field))
#define CFG_COLUMN_ACCESSOR(C, Kind, key, Field)                  \
    ::cfg::detail::ColumnGet<::cfg::column::Kind> Field() const { \
        return Field##_;                                          \
    }
#define CFG_COLUMN_MEMBER(C, Kind, key, Field) ::cfg::ColumnType<::cfg::column::Kind> Field##_{};

#define CFG_ROW_MEMBERS(Row, typeId, keyColumn, KeyField, COLUMNS)                      \
public:                                                                                 \
    static constexpr const char* kKeyColumn = keyColumn;                                \
    static constexpr int32_t kTypeId = typeId;                                          \
                                                                                        \
    template <class Self, class Visit>                                                  \
    static void VisitColumns(Self& self, Visit&& visit) {                               \
        visit(keyColumn, #KeyField, self.KeyField##_);                                  \
        COLUMNS(CFG_COLUMN_VISIT, self)                                                 \
    }                                                                                   \
                                                                                        \
    /* Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad   \
       column; an entry text that is no kind_count fails after every column is read. */ \
    explicit Row(const nlohmann::json& json) {                                          \
        ReadColumns(json);                                                              \
        COLUMNS(CFG_COLUMN_CHECK, ~)                                                    \
    }                                                                                   \
    Row(int32_t KeyField COLUMNS(CFG_COLUMN_PARAM, ~))                                  \
        : KeyField##_(KeyField) COLUMNS(CFG_COLUMN_INIT, ~) {}                          \
    static std::shared_ptr<Row> Deserialize##Row(const nlohmann::json& json) {          \
        return std::make_shared<Row>(json);                                             \
    }                                                                                   \
                                                                                        \
    /* The table key. */                                                                \
    int32_t Key() const {                                                               \
        return KeyField##_;                                                             \
    }                                                                                   \
    int32_t KeyField() const {                                                          \
        return KeyField##_;                                                             \
    }                                                                                   \
    COLUMNS(CFG_COLUMN_ACCESSOR, ~)                                                     \
                                                                                        \
    int32_t GetTypeId() const override {                                                \
        return kTypeId;                                                                 \
    }                                                                                   \
                                                                                        \
private:                                                                                \
    int32_t KeyField##_ = 0;                                                            \
    COLUMNS(CFG_COLUMN_MEMBER, ~)
