#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/base/collections/MyDictionary.h"
#include "game/data/config/ColumnReader.h"
#include "game/data/config/ConfigErrors.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One configuration table: the rows of one file, by key (`DataMap`) and in file order (`DataList`),
// both holding the same row objects. Built once from the file's JSON array and read-only afterwards;
// main thread only. The 18 tables `TBProp` ... `TBAttr` are this template over their row types.
template <class Row>
class ConfigTable : public TableBase {
public:
    using RowType = Row;
    using RowPtr = std::shared_ptr<const Row>;
    using Map = Net::System::MyDictionary<int32_t, RowPtr>;

    // Parses every element of `json` as a row, in order. A bad row raises its format error with the
    // row's position (and key, when readable) added; a key already present raises
    // ConfigDuplicateKeyException on the key column. A value that is not an array is a format error.
    explicit ConfigTable(const nlohmann::json& json) {
        if (!json.is_array()) throw ConfigFormatException({}, "expected the table's JSON array");
        _dataList.reserve(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            const int32_t row = static_cast<int32_t>(i);
            try {
                RowPtr parsed = std::make_shared<const Row>(json[i]);
                const int32_t key = parsed->Key();
                if (_dataMap.ContainsKey(key)) throw ConfigDuplicateKeyException(Row::kKeyColumn, key);
                _dataList.push_back(parsed);
                _dataMap.Add(key, std::move(parsed));
            } catch (ConfigTableException& error) {
                error.SetRow(row, ReadRowKey(json[i], Row::kKeyColumn));
                throw;
            }
        }
    }

    const Map& DataMap() const { return _dataMap; }
    const std::vector<RowPtr>& DataList() const { return _dataList; }

    // The row with that key; an absent key raises KeyNotFoundException.
    const RowPtr& Get(int32_t key) const { return _dataMap[key]; }
    const RowPtr& operator[](int32_t key) const { return _dataMap[key]; }
    // The row with that key, or null.
    RowPtr GetOrDefault(int32_t key) const { return _dataMap.GetValueOrDefault(key); }

    void Resolve(const TableMap& tables) const {
        for (const RowPtr& row : _dataList) row->Resolve(tables);
    }
    void TranslateText(const TextTranslator& translator) const {
        for (const RowPtr& row : _dataList) row->TranslateText(translator);
    }

private:
    Map _dataMap;
    std::vector<RowPtr> _dataList;
};

}  // namespace cfg
