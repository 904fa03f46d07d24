#pragma once

#include "game/data/records/RecordColumns.h"
#include "game/data/records/RecordPattern.h"

// The twelve plain player records (CdkData ... UndergroundData), one class per server table, each
// generated from its column list. The root record UserinfoData is in UserinfoData.h.

namespace Ashgrove {

#define ASHGROVE_DEFINE_ROW_RECORD(Record, index, keyField, KeyProp, COLUMNS) \
    class Record final : public RecordRow {                                   \
        ASHGROVE_RECORD_MEMBERS(Record, keyField, KeyProp, COLUMNS)           \
    };
ASHGROVE_ROW_RECORDS(ASHGROVE_DEFINE_ROW_RECORD)
#undef ASHGROVE_DEFINE_ROW_RECORD

}  // namespace Ashgrove
