#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "game/data/config/ColumnPrinter.h"
#include "game/data/config/ColumnReader.h"

namespace cfg {

// Base of the 18 tables, so that the registry can hand every row the map of all tables by class name.
class TableBase {
public:
    virtual ~TableBase() = default;
};

// Table class name ("TBProp" ... "TBAttr") to table.
using TableMap = std::unordered_map<std::string, const TableBase*>;
// (key, text) -> translated text.
using TextTranslator = std::function<std::string(const std::string&, const std::string&)>;

// The common base of every configuration row: a typed, read-only record of one JSON object of a
// configuration file. Rows are built once at start-up and shared by the table's map and list.
class RowBase {
public:
    virtual ~RowBase() = default;
    // "{ Field:value,Field:value,}" for debugging.
    virtual std::string ToString() const = 0;
    // A fixed number per row type.
    virtual int32_t GetTypeId() const = 0;

    // No row refers to a row of another table and no column is translatable text, so both do nothing;
    // they are where such bindings would go.
    void Resolve(const TableMap&) const {}
    void TranslateText(const TextTranslator&) const {}
};

// Gives a row type its JSON reading and its text form from `Row::VisitColumns` (JSON key, field name,
// member, in declaration order), which CFG_ROW_MEMBERS generates from the row's column list.
template <class Row>
class RowOf : public RowBase {
public:
    std::string ToString() const override {
        ColumnPrinter printer;
        Row::VisitColumns(static_cast<const Row&>(*this), printer);
        return printer.Finish();
    }

protected:
    void ReadColumns(const nlohmann::json& json) {
        ColumnReader reader(json);
        Row::VisitColumns(static_cast<Row&>(*this), reader);
    }
};

}  // namespace cfg
