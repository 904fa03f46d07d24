#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Net::Client {

// A client event: listeners in the order they were added, each with an optional owner key for removal
// (removing by key takes the most recently added match, as removing a delegate by equality does).
// Snapshot freezes the listeners of the moment, so an event queued for the main thread reaches the
// listeners it had when it was queued. Any thread may add, remove and snapshot.
template <class... Args>
class CallbackList {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    Token Add(Handler handler, const void* key = nullptr) {
        if (!handler) return 0;
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        next->push_back(Entry{++last_, key, std::move(handler)});
        list_ = std::move(next);
        return last_;
    }
    Token operator+=(Handler handler) { return Add(std::move(handler)); }

    bool Remove(Token token) {
        return RemoveLast([token](const Entry& e) { return e.token == token; });
    }
    bool RemoveKey(const void* key) {
        return RemoveLast([key](const Entry& e) { return key != nullptr && e.key == key; });
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        list_.reset();
    }
    bool Empty() const {
        std::lock_guard lock(mutex_);
        return !list_ || list_->empty();
    }
    explicit operator bool() const { return !Empty(); }

    // The listeners of this moment as one callable; empty when there are none.
    Handler Snapshot() const {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = list_;
        }
        if (!snapshot || snapshot->empty()) return {};
        return [snapshot](Args... args) {
            for (const auto& e : *snapshot) e.handler(args...);
        };
    }
    void Invoke(Args... args) const {
        if (auto all = Snapshot()) all(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        Token token;
        const void* key;
        Handler handler;
    };
    using List = std::vector<Entry>;

    template <class Pred>
    bool RemoveLast(Pred pred) {
        std::lock_guard lock(mutex_);
        if (!list_) return false;
        for (size_t i = list_->size(); i-- > 0;) {
            if (pred((*list_)[i])) {
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return true;
            }
        }
        return false;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_;
    Token last_ = 0;
};

}  // namespace Net::Client
