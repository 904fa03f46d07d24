#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// A multicast delegate: a list of listeners invoked in the order they were added. Add returns a token
// for removal; a listener may also carry a key (typically its owner's address) for removal by owner,
// which takes the most recently added match, as removing a delegate by equality does. Invoke runs a
// snapshot, so listeners may add or remove listeners while it runs. Thread-safe.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Token Add(Handler handler, const void* key = nullptr) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>(listeners_ ? *listeners_ : List{});
        Token token = ++lastToken_;
        next->push_back(Listener{token, key, std::make_shared<Handler>(std::move(handler))});
        listeners_ = std::move(next);
        return token;
    }

    Token operator+=(Handler handler) { return Add(std::move(handler)); }

    bool Remove(Token token) {
        return RemoveWhere([token](const Listener& l) { return l.token == token; });
    }

    bool RemoveKey(const void* key) {
        return RemoveWhere([key](const Listener& l) { return l.key == key; });
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        listeners_.reset();
    }

    size_t Count() const {
        std::lock_guard lock(mutex_);
        return listeners_ ? listeners_->size() : 0;
    }

    bool Empty() const { return Count() == 0; }
    explicit operator bool() const { return !Empty(); }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = listeners_;
        }
        if (!snapshot) return;
        for (const auto& listener : *snapshot) (*listener.handler)(args...);
    }

    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Listener {
        Token token;
        const void* key;
        std::shared_ptr<Handler> handler;
    };
    using List = std::vector<Listener>;

    template <class Pred>
    bool RemoveWhere(Pred pred) {
        std::lock_guard lock(mutex_);
        if (!listeners_) return false;
        auto it = std::find_if(listeners_->rbegin(), listeners_->rend(), pred);
        if (it == listeners_->rend()) return false;
        auto next = std::make_shared<List>(*listeners_);
        next->erase(next->begin() + (std::distance(it, listeners_->rend()) - 1));
        if (next->empty()) next.reset();
        listeners_ = std::move(next);
        return true;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const List> listeners_;
    Token lastToken_ = 0;
};

}  // namespace platform
