#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::ui {

// The listener list of a widget (click, value changed, end edit). Listeners run in the order added, over a
// snapshot, so a listener may add or remove listeners while the event runs. Copying a widget (cloning a
// template) gives the copy an empty list: listeners added at run time capture the original's objects.
// Main thread only, as the widget.
template <class... Args>
class WidgetEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Token = uint64_t;

    WidgetEvent() = default;
    WidgetEvent(const WidgetEvent&) {}
    WidgetEvent& operator=(const WidgetEvent&) { return *this; }

    Token AddListener(Listener listener) {
        entries_.push_back({++lastToken_, std::make_shared<Listener>(std::move(listener))});
        return lastToken_;
    }
    bool RemoveListener(Token token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->token == token) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() { entries_.clear(); }
    size_t ListenerCount() const { return entries_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& entry : snapshot) (*entry.listener)(args...);
    }

private:
    struct Entry {
        Token token;
        std::shared_ptr<Listener> listener;
    };
    std::vector<Entry> entries_;
    Token lastToken_ = 0;
};

}  // namespace platform::ui
