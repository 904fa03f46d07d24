/*
 * Builds and rebuilds the message of a configuration error: the constructor stores column and
 * reason, the setters add row and file as the error is passed outward, and each part that is
 * stored recomposes the text, so `what()` can return a ready string.
 */
#include "game/data/config/ConfigErrors.h"

#include <fmt/format.h>

namespace cfg {

// The base is initialised before the members, so it reads `reason` before the move takes its
// contents.
ConfigTableException::ConfigTableException(platform::ExceptionKind kind, std::string column,
                                           std::string reason, std::source_location where)
    : platform::Exception(kind, reason, {}, where), column_(std::move(column)), reason_(std::move(reason)) {
    Compose();
}

void ConfigTableException::SetFile(std::string file) {
    if (!file_.empty()) return;
    file_ = std::move(file);
    Compose();
}

void ConfigTableException::SetRow(int32_t row, std::optional<int64_t> rowKey) {
    // -1 marks an unknown row. The first call fixes row and key together, so a later call cannot
    // add a key that was left out.
    if (row_ >= 0) return;
    row_ = row;
    rowKey_ = rowKey;
    Compose();
}

void ConfigTableException::Compose() {
    std::string text = file_.empty() ? std::string("config table") : file_;
    if (row_ >= 0) {
        text += fmt::format(": row {0}", row_);
        if (rowKey_) text += fmt::format(" (key {0})", *rowKey_);
    }
    if (!column_.empty()) text += fmt::format(", column \"{0}\"", column_);
    text += ": ";
    text += reason_;
    text_ = std::move(text);
}

ConfigDuplicateKeyException::ConfigDuplicateKeyException(std::string column, int64_t key,
                                                         std::source_location where)
    : ConfigDuplicateKeyException(std::move(column), fmt::format("key {0} is given twice", key), where) {}

}  // namespace cfg
