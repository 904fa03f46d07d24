/*
 * Keeps the fixture's log in a vector that one mutex guards. Add appends at the end, while Entries
 * and Of return copies made under the lock, so a caller can walk the result while other threads go
 * on adding.
 */
#include "tools/fixture_server/FixtureJournal.h"

namespace fixture {

void FixtureJournal::Add(Entry entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
}

std::vector<FixtureJournal::Entry> FixtureJournal::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<FixtureJournal::Entry> FixtureJournal::Of(Kind kind) const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> found;
    for (const Entry& entry : entries_)
        if (entry.kind == kind) found.push_back(entry);
    return found;
}

std::vector<uint16_t> FixtureJournal::NumbersOf(Kind kind) const {
    // No lock is taken here, since Of takes it and one thread must not lock a std::mutex twice;
    // the loop walks Of's copy.
    std::vector<uint16_t> numbers;
    for (const Entry& entry : Of(kind)) numbers.push_back(entry.number);
    return numbers;
}

size_t FixtureJournal::Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void FixtureJournal::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

const char* FixtureJournal::KindName(Kind kind) {
    switch (kind) {
        case Kind::Call:
            return "call";
        case Kind::OneWay:
            return "one-way";
        case Kind::Column:
            return "column";
        case Kind::Reply:
            return "reply";
        case Kind::Push:
            return "push";
        case Kind::Dropped:
            return "dropped";
        case Kind::Refused:
            return "refused";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace fixture
