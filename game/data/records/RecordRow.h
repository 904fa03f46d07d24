#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/client/PropertyObserverAuto.h"
#include "game/data/records/AshgroveHashProto.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/DateTime.h"

namespace Ashgrove {

// Column value types. A text column tells null (the server never wrote it) from the empty text: both
// travel differently (absent member against a present empty string) and a write from one to the other
// is a change.
using Int = int32_t;
using Short = int16_t;
using Long = int64_t;
using Text = std::optional<std::string>;
using DateTime = platform::DateTime;

// The state of a database row; records hold 0 until Init runs.
enum class DataRowState : int32_t { Detached = 1, Unchanged = 2, Added = 4, Deleted = 8, Modified = 16 };

// A database row as a server-side table loader hands it over: its items by column index, boxed.
using DataRow = std::vector<platform::Boxed>;

// The database row contract the records complete. The client calls none of it: it belongs to a
// server-side table loader that this program does not contain.
class IDataRow {
public:
    virtual ~IDataRow() = default;
    virtual DataRowState RowState() const = 0;
    virtual void SetRowState(DataRowState state) = 0;
    virtual void Init(const DataRow& row) = 0;
    virtual void AddedSql(std::string& sb) = 0;
    virtual void ModifiedSql(std::string& sb) = 0;
    virtual void DeletedSql(std::string& sb) = 0;
};

namespace detail {

template <class T>
using Cell = Net::Common::PropertyObserverAuto<T>;

// A column value as the indexer and the change callback box it: text as the string itself, null text
// as null.
template <class T>
platform::Boxed BoxColumn(const T& value) {
    return platform::Boxed::From(value);
}
inline platform::Boxed BoxColumn(const Text& value) {
    return value ? platform::Boxed::From(*value) : platform::Boxed();
}

// A boxed value unboxed to a column's type: exactly that type (InvalidCastException otherwise, and
// NullReferenceException for null where the type is a number or a date-time); null text is null.
template <class T>
T UnboxColumn(const platform::Boxed& value) {
    return value.Get<T>();
}
template <>
inline Text UnboxColumn<Text>(const platform::Boxed& value) {
    if (value.IsNull()) return std::nullopt;
    return value.Get<std::string>();
}

// Whether a row item's run-time type is exactly the column's type (null is no type).
template <class T>
bool IsColumnType(const platform::Boxed& value) {
    return value.Is<T>();
}
template <>
inline bool IsColumnType<Text>(const platform::Boxed& value) {
    return value.Is<std::string>();
}

// The first step of every column write: stores `value` unless it equals the held one. True on a store.
template <class T>
bool StoreIfChanged(Cell<T>& cell, const T& value) {
    if (Net::Common::ObserverEquality<T>::Equal(cell.GetValue(), value)) return false;
    cell.SetValue(value, true);
    return true;
}

}  // namespace detail

// What the thirteen record classes share: the row state, the record-level change callback, the empty
// SQL operations and the send of a column-change message. Each record adds its key, its cells and
// their accessors (RecordPattern.h). Records are read and written on the main thread only.
class RecordRow : public IDataRow {
public:
    // Called with the column's number and the new value after every stored column write. Not encoded.
    using ValueChanged = std::function<void(AshgroveHashProto, const platform::Boxed&)>;

    RecordRow() = default;
    RecordRow(const RecordRow&) = delete;
    RecordRow& operator=(const RecordRow&) = delete;

    DataRowState RowState() const override { return rowState_; }
    void SetRowState(DataRowState state) override { rowState_ = state; }
    void AddedSql(std::string&) override {}
    void ModifiedSql(std::string&) override {}
    void DeletedSql(std::string&) override {}

    ValueChanged OnValueChanged;

protected:
    // The row identifier a SyncID write sends: the indexer at the record's AshgroveDBEvent slot.
    virtual platform::Boxed RowIdentifier() const = 0;

    void Changed(AshgroveHashProto column, const platform::Boxed& value) const {
        if (OnValueChanged) OnValueChanged(column, value);
    }
    // The column-change message: [value], or [row identifier, value] for a SyncID write.
    void SendColumn(AshgroveHashProto column, bool syncId, platform::Boxed value) const;

private:
    DataRowState rowState_{};
};

}  // namespace Ashgrove
