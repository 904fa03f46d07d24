#include "apps/game_client/PlayScript.h"

#include <charconv>
#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace game_client {
namespace {

using Kind = PlayAction::Kind;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The first word of `rest`, which then holds what follows it (trimmed).
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    const std::string_view word = rest.substr(0, end);
    rest = Trim(rest.substr(end));
    return word;
}

std::optional<double> ParseNumber(std::string_view word) {
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

class LineReader {
public:
    LineReader(size_t line, std::string_view rest, PlayScriptError* error)
        : line_(line), rest_(rest), error_(error) {}

    bool Fail(std::string message) {
        if (error_ != nullptr) *error_ = PlayScriptError{line_, std::move(message)};
        return false;
    }

    bool Word(std::string_view what, std::string& out) {
        const std::string_view word = NextWord(rest_);
        if (word.empty()) return Fail(fmt::format("missing {}", what));
        out.assign(word);
        return true;
    }

    bool Number(std::string_view what, double low, double high, double& out) {
        const std::string_view word = NextWord(rest_);
        if (word.empty()) return Fail(fmt::format("missing {}", what));
        const std::optional<double> value = ParseNumber(word);
        if (!value || *value < low || *value > high) {
            return Fail(fmt::format("{} must be a number from {} to {}, not '{}'", what, low, high, word));
        }
        out = *value;
        return true;
    }

    // An optional leading number: taken when the next word is one.
    bool OptionalSeconds(double& out) {
        std::string_view probe = rest_;
        const std::string_view word = NextWord(probe);
        if (!ParseNumber(word)) return true;
        return Number("seconds", 0, kMaxWaitSeconds, out);
    }

    std::string Rest() { return std::string(std::exchange(rest_, {})); }

    bool End() {
        if (!rest_.empty()) return Fail(fmt::format("unexpected '{}' at the end of the line", rest_));
        return true;
    }

    bool Empty() const { return rest_.empty(); }

private:
    size_t line_;
    std::string_view rest_;
    PlayScriptError* error_;
};

bool ParseLine(size_t lineNumber, std::string_view line, PlayAction& action, PlayScriptError* error) {
    LineReader reader(lineNumber, line, error);
    std::string verb;
    reader.Word("action", verb);
    action.line = lineNumber;
    if (verb == "click" || verb == "toggle") {
        action.kind = verb == "click" ? Kind::Click : Kind::Toggle;
        return reader.Word("widget path", action.target) && reader.End();
    }
    if (verb == "type" || verb == "expect") {
        action.kind = verb == "type" ? Kind::Type : Kind::Expect;
        if (!reader.Word("widget path", action.target)) return false;
        action.text = reader.Rest();
        return true;
    }
    if (verb == "slide") {
        action.kind = Kind::Slide;
        return reader.Word("widget path", action.target) &&
               reader.Number("value", -1e9, 1e9, action.number) && reader.End();
    }
    if (verb == "select") {
        action.kind = Kind::Select;
        return reader.Word("widget path", action.target) &&
               reader.Number("option index", 0, 1e6, action.number) && reader.End() &&
               (action.number == std::floor(action.number) || reader.Fail("option index must be whole"));
    }
    if (verb == "wait") {
        action.kind = Kind::Wait;
        return reader.Number("seconds", 0, kMaxWaitSeconds, action.number) && reader.End();
    }
    if (verb == "until") {
        action.number = kDefaultUntilSeconds;
        if (!reader.OptionalSeconds(action.number)) return false;
        std::string what;
        if (!reader.Word("'window' or 'text'", what)) return false;
        if (what == "window") {
            action.kind = Kind::UntilWindow;
            return reader.Word("window name", action.target) && reader.End();
        }
        if (what == "text") {
            action.kind = Kind::UntilText;
            action.text = reader.Rest();
            return !action.text.empty() || reader.Fail("missing text");
        }
        return reader.Fail(fmt::format("until waits for 'window' or 'text', not '{}'", what));
    }
    if (verb == "print") {
        action.kind = Kind::Print;
        if (!reader.Empty()) reader.Word("window name", action.target);
        return reader.End();
    }
    return reader.Fail(fmt::format("unknown action '{}'", verb));
}

}  // namespace

std::optional<PlayScript> PlayScript::Parse(std::string_view text, PlayScriptError* error) {
    if (text.size() > kMaxScriptBytes) {
        if (error != nullptr)
            *error = PlayScriptError{0, fmt::format("script larger than {} bytes", kMaxScriptBytes)};
        return std::nullopt;
    }
    PlayScript script;
    size_t lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        PlayAction action;
        if (!ParseLine(lineNumber, line, action, error)) return std::nullopt;
        script.actions.push_back(std::move(action));
    }
    return script;
}

std::string Describe(const PlayAction& action) {
    switch (action.kind) {
        case Kind::Click:
            return "click " + action.target;
        case Kind::Toggle:
            return "toggle " + action.target;
        case Kind::Type:
            return fmt::format("type {} {}", action.target, action.text);
        case Kind::Expect:
            return fmt::format("expect {} {}", action.target, action.text);
        case Kind::Slide:
            return fmt::format("slide {} {}", action.target, action.number);
        case Kind::Select:
            return fmt::format("select {} {}", action.target, action.number);
        case Kind::Wait:
            return fmt::format("wait {}", action.number);
        case Kind::UntilWindow:
            return fmt::format("until {} window {}", action.number, action.target);
        case Kind::UntilText:
            return fmt::format("until {} text {}", action.number, action.text);
        case Kind::Print:
            return action.target.empty() ? "print" : "print " + action.target;
    }
    return {};
}

}  // namespace game_client
