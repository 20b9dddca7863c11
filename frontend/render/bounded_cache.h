#pragma once

#include <cstddef>
#include <iterator>
#include <list>
#include <map>
#include <utility>

namespace frontend {

// Values by key, at most `maxEntries` of them and `maxCost` in all (each value's cost is given
// when it is put in); the least recently used go first.
template <typename Key, typename Value> class BoundedCache {
  public:
    BoundedCache(std::size_t maxEntries, std::size_t maxCost)
        : maxEntries_(maxEntries), maxCost_(maxCost) {}

    // The value for `key`, now the most recently used; nullptr when there is none.
    Value* find(const Key& key) {
        auto found = index_.find(key);
        if (found == index_.end())
            return nullptr;
        entries_.splice(entries_.begin(), entries_, found->second);
        return &found->second->value;
    }

    Value& put(const Key& key, Value value, std::size_t cost) {
        if (auto found = index_.find(key); found != index_.end())
            drop(found->second);
        entries_.push_front(Entry{key, std::move(value), cost});
        index_[key] = entries_.begin();
        cost_ += cost;
        // The newest entry stays even when it alone is over the budget.
        while (entries_.size() > 1 && (entries_.size() > maxEntries_ || cost_ > maxCost_))
            drop(std::prev(entries_.end()));
        return entries_.front().value;
    }

    void clear() {
        entries_.clear();
        index_.clear();
        cost_ = 0;
    }
    std::size_t size() const { return entries_.size(); }
    std::size_t cost() const { return cost_; }

  private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost;
    };
    using Iterator = typename std::list<Entry>::iterator;

    void drop(Iterator entry) {
        cost_ -= entry->cost;
        index_.erase(entry->key);
        entries_.erase(entry);
    }

    std::size_t maxEntries_;
    std::size_t maxCost_;
    std::size_t cost_ = 0;
    std::list<Entry> entries_;
    std::map<Key, Iterator> index_;
};

} // namespace frontend
