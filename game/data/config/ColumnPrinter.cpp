/*
 * Builds a row's debugging text piece by piece. Each column call turns its value into a string and
 * hands it to Append, which extends the shared text_ that already starts with the opening brace.
 * Finish adds the closing brace and gives the text away, so it has to be the last call.
 */
#include "game/data/config/ColumnPrinter.h"

#include "platform/runtime/NumberText.h"

namespace cfg {
namespace {

std::string Text(int32_t value) {
    return platform::ToText(value);
}
const std::string& Text(const std::string& value) {
    return value;
}

// The comma precedes every element but the first, so 1 and 2 give "[1,2]" and an empty list gives
// "[]". Texts are not quoted or escaped.
template <class List>
std::string JoinList(const List& list) {
    std::string text = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += ',';
        text += Text(list[i]);
    }
    return text + "]";
}

}  // namespace

void ColumnPrinter::Append(const char* field, const std::string& value) {
    text_ += field;
    text_ += ':';
    text_ += value;
    text_ += ',';
}

void ColumnPrinter::operator()(const char*, const char* field, int32_t value) {
    Append(field, platform::ToText(value));
}

void ColumnPrinter::operator()(const char*, const char* field, int64_t value) {
    Append(field, platform::ToText(value));
}

void ColumnPrinter::operator()(const char*, const char* field, bool value) {
    Append(field, platform::ToText(value));
}

void ColumnPrinter::operator()(const char*, const char* field, const std::string& value) {
    Append(field, value);
}

void ColumnPrinter::operator()(const char*, const char* field, const IntList& value) {
    Append(field, JoinList(value));
}

void ColumnPrinter::operator()(const char*, const char* field, const StringList& value) {
    Append(field, JoinList(value));
}

void ColumnPrinter::operator()(const char*, const char* field, const IntMap& value) {
    std::string text = "{";
    for (const auto& pair : value) {
        text += platform::ToText(pair.Key);
        text += ':';
        text += platform::ToText(pair.Value);
        text += ',';
    }
    Append(field, text + "}");
}

std::string ColumnPrinter::Finish() {
    text_ += '}';
    // text_ is a member, so without the move this would copy it.
    return std::move(text_);
}

}  // namespace cfg
