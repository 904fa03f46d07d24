/*
 * Generates the body of a record class from its column list, so that storage, accessors, indexer
 * and row loading stay in step. Accessors, Set and Init all pass column values to the column's
 * Check routine, whose type argument decides whether a message is sent. Reads come straight from
 * the cell. The macros expand where a record class is declared, after this whole header has been
 * read, so Init can use RowItem although it is defined last. Comments inside a macro must be block
 * comments, because a line comment would swallow the continued lines after it.
 */
#pragma once

#include "game/data/records/AshgroveDBEvent.h"
#include "game/data/records/RecordRow.h"
#include "platform/runtime/Exceptions.h"

// The members every record class carries, generated from its column list (RecordColumns.h). Used
// inside a class deriving from Ashgrove::RecordRow:
//
//     class PropData final : public RecordRow {
//         ASHGROVE_RECORD_MEMBERS(PropData, id, Id, ASHGROVE_PROPDATA_COLUMNS)
//     };
//
// Per column `field` (accessor name `Prop`):
//   Prop()              the current value
//   SetProp(v)          plain write: stores a change, sends nothing
//   SyncProp(v)         synchronising write: stores a change and sends [value]
//   SyncIDProp(v)       synchronising write: stores a change and sends [row identifier, value]
//   PropObserver()      the column's cell
//   PropCall(syncId)    builds and sends the column-change message from the stored value
// and, private, CheckPropValue(v, type), the single write routine: an equal value stops it; otherwise
// it stores, sends for type 1 or 2 and then calls OnValueChanged. Record-wide: the key accessors, the
// indexer (position 0 the key, 1 to n the columns; Get raises "错误" elsewhere, Set ignores other
// positions) and Init.

#define ASHGROVE_COLUMN_CELL(RecordName, Type, field, Prop, Member) \
    ::Ashgrove::detail::Cell<::Ashgrove::Type> field##_{RecordName "_" #field, true, {}};

// One column's public accessors and its private write routine. The type is 0 for a plain write, 1
// to send the value, 2 to send it with the row identifier, and -1 from Set and Init, which also
// sends nothing. The store must come first, because the Call method takes what it sends from the
// cell and not from the argument. Changed runs last and for every type, so a silent write still
// reports its change. Calling the Call method directly skips the comparison and sends the stored
// value even when nothing changed. The block ends in private, so whatever follows it needs its own
// access label.
#define ASHGROVE_COLUMN_ACCESSORS(C, Type, field, Prop, Member)                                            \
public:                                                                                                    \
    ::Ashgrove::Type Prop() const {                                                                        \
        return field##_.GetValue();                                                                        \
    }                                                                                                      \
    void Set##Prop(const ::Ashgrove::Type& value) {                                                        \
        Check##Prop##Value(value, 0);                                                                      \
    }                                                                                                      \
    void Sync##Prop(const ::Ashgrove::Type& value) {                                                       \
        Check##Prop##Value(value, 1);                                                                      \
    }                                                                                                      \
    void SyncID##Prop(const ::Ashgrove::Type& value) {                                                     \
        Check##Prop##Value(value, 2);                                                                      \
    }                                                                                                      \
    ::Ashgrove::detail::Cell<::Ashgrove::Type>& Prop##Observer() {                                         \
        return field##_;                                                                                   \
    }                                                                                                      \
    void Prop##Call(bool syncId) const {                                                                   \
        SendColumn(AshgroveHashProto::Member, syncId, ::Ashgrove::detail::BoxColumn(field##_.GetValue())); \
    }                                                                                                      \
                                                                                                           \
private:                                                                                                   \
    void Check##Prop##Value(const ::Ashgrove::Type& value, int32_t type) {                                 \
        if (!::Ashgrove::detail::StoreIfChanged(field##_, value)) return;                                  \
        if (type == 1) Prop##Call(false);                                                                  \
        if (type == 2) Prop##Call(true);                                                                   \
        Changed(AshgroveHashProto::Member, ::Ashgrove::detail::BoxColumn(field##_.GetValue()));            \
    }

// The indexer's case for one column. Positions count from 0 after the key, and the indexer keeps 0
// for the key itself, hence the + 1: in PropData, uid, pid and count have positions 0, 1 and 2 and
// are read at 1, 2 and 3.
#define ASHGROVE_COLUMN_GET_CASE(C, Type, field, Prop, Member) \
    case ::Ashgrove::detail::Member##_Position + 1:            \
        return ::Ashgrove::detail::BoxColumn(field##_.GetValue());

// The writing counterpart, with the same + 1. Type -1 matches neither send test, so a write by
// index stores and reports a change without sending it back. Unlike Init, this case does not ask
// IsColumnType first, so a value of another type is left to UnboxColumn.
#define ASHGROVE_COLUMN_SET_CASE(C, Type, field, Prop, Member)                            \
    case ::Ashgrove::detail::Member##_Position + 1:                                       \
        Check##Prop##Value(::Ashgrove::detail::UnboxColumn<::Ashgrove::Type>(value), -1); \
        return;

// Loads one column from a database row, where item 0 is the key: EQUIP_ENHANCE has position 3 and
// is read from item 4. An item that fails IsColumnType is skipped and the cell keeps the value it
// had, so loading into a used record does not clear such a column. The write goes through the
// Check routine, so Changed runs for each column whose value differs. The braces give every column
// its own item variable, and the unqualified position name relies on the using directive in Init.
#define ASHGROVE_COLUMN_INIT(C, Type, field, Prop, Member)                                       \
    {                                                                                            \
        const ::platform::Boxed& item = ::Ashgrove::detail::RowItem(row, Member##_Position + 1); \
        if (::Ashgrove::detail::IsColumnType<::Ashgrove::Type>(item))                            \
            Check##Prop##Value(::Ashgrove::detail::UnboxColumn<::Ashgrove::Type>(item), -1);     \
    }

// Assembles the class body. COLUMNS is the name of a column list, expanded once for each kind of
// member. The cells receive the record name as a string literal, which joins with the field name
// into "PropData_uid". Init marks the row Unchanged, then takes the key, then the columns in list
// order; it does not reset the record first. RowIdentifier reads through the indexer, so the
// SyncID constant of the record counts the key as 0 and must lie within the indexer's range,
// otherwise the read raises.
#define ASHGROVE_RECORD_MEMBERS(Record, keyField, KeyProp, COLUMNS)                   \
public:                                                                               \
    static constexpr const char* kTypeName = "Ashgrove." #Record;                     \
    static constexpr int32_t kColumnCount = ::Ashgrove::detail::Record##_ColumnCount; \
                                                                                      \
    Record() = default;                                                               \
                                                                                      \
    /* The key: a plain integer, never notified or sent. */                           \
    int32_t KeyProp() const {                                                         \
        return keyField##_;                                                           \
    }                                                                                 \
    void Set##KeyProp(int32_t value) {                                                \
        keyField##_ = value;                                                          \
    }                                                                                 \
                                                                                      \
    ::platform::Boxed operator[](int32_t index) const {                               \
        switch (index) {                                                              \
            case 0:                                                                   \
                return ::platform::Boxed::From(keyField##_);                          \
                COLUMNS(ASHGROVE_COLUMN_GET_CASE, ~)                                  \
            default:                                                                  \
                throw ::platform::Exception("错误");                                  \
        }                                                                             \
    }                                                                                 \
    void Set(int32_t index, const ::platform::Boxed& value) {                         \
        switch (index) {                                                              \
            case 0:                                                                   \
                keyField##_ = ::Ashgrove::detail::UnboxColumn<int32_t>(value);        \
                return;                                                               \
                COLUMNS(ASHGROVE_COLUMN_SET_CASE, ~)                                  \
            default:                                                                  \
                return;                                                               \
        }                                                                             \
    }                                                                                 \
                                                                                      \
    void Init(const ::Ashgrove::DataRow& row) override {                              \
        using namespace ::Ashgrove::detail;                                           \
        SetRowState(::Ashgrove::DataRowState::Unchanged);                             \
        if (const ::platform::Boxed& key = RowItem(row, 0); key.Is<int32_t>())        \
            keyField##_ = key.Get<int32_t>();                                         \
        COLUMNS(ASHGROVE_COLUMN_INIT, ~)                                              \
    }                                                                                 \
                                                                                      \
    COLUMNS(ASHGROVE_COLUMN_ACCESSORS, ~)                                             \
                                                                                      \
protected:                                                                            \
    ::platform::Boxed RowIdentifier() const override {                                \
        return (*this)[::Ashgrove::AshgroveDBEvent::Record##_SyncID];                 \
    }                                                                                 \
                                                                                      \
private:                                                                              \
    COLUMNS(ASHGROVE_COLUMN_CELL, #Record)                                            \
    int32_t keyField##_ = 0;

namespace Ashgrove::detail {

// Item `index` of a database row; a row shorter than the record raises as a row indexer does.
inline const platform::Boxed& RowItem(const DataRow& row, size_t index) {
    // The test runs while Init is under way, so with a short row the row state, the key and the
    // columns before the missing item have already been applied when this raises. A row longer
    // than the record passes, and its extra items are not read.
    if (index >= row.size())
        throw platform::IndexOutOfRangeException("Cannot find column " + std::to_string(index) + ".");
    // A reference into the caller's row, with no copy; Init uses it while the row is still alive.
    return row[index];
}

}  // namespace Ashgrove::detail
