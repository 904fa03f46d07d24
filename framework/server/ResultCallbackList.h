/*
 * Keeps the listeners in an immutable list that Add and Remove replace with a changed copy under
 * the mutex. Invoke takes the current list under the mutex but runs the handlers after letting go,
 * so a handler may itself add or remove listeners. Such a change counts from the next Invoke on; a
 * call already under way still runs a listener removed meanwhile.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Net::Server {

// An event whose listeners give a result: every listener runs in the order added and the last one's
// result is the event's (R{} when there is none). Add returns a token for removal. Any thread.
template <class R, class... Args>
class ResultCallbackList {
public:
    using Handler = std::function<R(Args...)>;
    using Token = uint64_t;

    ResultCallbackList() = default;
    ResultCallbackList(const ResultCallbackList&) = delete;
    ResultCallbackList& operator=(const ResultCallbackList&) = delete;

    Token Add(Handler handler) {
        // Token 0 means nothing was added; real tokens start at 1, so Remove(0) simply returns
        // false.
        if (!handler) return 0;
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        next->push_back(Entry{++last_, std::move(handler)});
        list_ = std::move(next);
        return last_;
    }
    bool Remove(Token token) {
        std::lock_guard lock(mutex_);
        if (!list_) return false;
        for (size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i].token != token) continue;
            auto next = std::make_shared<List>(*list_);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            list_ = std::move(next);
            return true;
        }
        return false;
    }
    bool Empty() const {
        std::lock_guard lock(mutex_);
        return !list_ || list_->empty();
    }
    explicit operator bool() const { return !Empty(); }

    R Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = list_;
        }
        // The arguments are passed on as lvalues, so each handler gets them without an earlier one
        // having moved them away. Handlers returning 1 and then 2 give 2; one that throws keeps
        // the later ones from running.
        R result{};
        if (snapshot)
            for (const auto& entry : *snapshot) result = entry.handler(args...);
        return result;
    }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    using List = std::vector<Entry>;

    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_;
    Token last_ = 0;
};

}  // namespace Net::Server
