#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>

#include "platform/runtime/Exceptions.h"

namespace cfg {

// Base of the errors that stop building the configuration registry. It knows where in the tables the
// fault lies: the file (table file name), the row (its position in the file's array, counted from 0)
// with the row's key when that could be read, and the column (JSON key). The parts are filled in as the
// error travels up from the column reader through the table to the registry, so the one log line the
// registry writes tells a designer exactly what to mend.
class ConfigTableException : public platform::Exception {
public:
    const std::string& File() const noexcept { return file_; }
    int32_t Row() const noexcept { return row_; }
    const std::optional<int64_t>& RowKey() const noexcept { return rowKey_; }
    const std::string& Column() const noexcept { return column_; }
    const std::string& Reason() const noexcept { return reason_; }

    // Each setter keeps a part that is already known (the innermost knowledge wins).
    void SetFile(std::string file);
    void SetRow(int32_t row, std::optional<int64_t> rowKey);

    // "tbprop: row 2 (key 1033), column "canUse": expected true or false"; unknown parts are left out.
    const char* what() const noexcept override { return text_.c_str(); }

protected:
    ConfigTableException(platform::ExceptionKind kind, std::string column, std::string reason,
                         std::source_location where);

private:
    void Compose();

    std::string file_;
    int32_t row_ = -1;
    std::optional<int64_t> rowKey_;
    std::string column_;
    std::string reason_;
    std::string text_;
};

// The configuration format error: a missing column, a value of the wrong JSON kind, a malformed list
// element or map pair, or a file that is no JSON array of objects.
class ConfigFormatException : public ConfigTableException {
public:
    ConfigFormatException(std::string column, std::string reason,
                          std::source_location where = std::source_location::current())
        : ConfigTableException(platform::ExceptionKind::Format, std::move(column), std::move(reason), where) {
    }
};

// A key given twice: two rows of one table, two pairs of one map column, or one key twice in a row object.
class ConfigDuplicateKeyException : public ConfigTableException {
public:
    ConfigDuplicateKeyException(std::string column, int64_t key,
                                std::source_location where = std::source_location::current());
    ConfigDuplicateKeyException(std::string column, std::string reason,
                                std::source_location where = std::source_location::current())
        : ConfigTableException(platform::ExceptionKind::Argument, std::move(column), std::move(reason),
                               where) {}
};

}  // namespace cfg
