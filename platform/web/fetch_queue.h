#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

namespace web {

// Work on one IO thread of which only a few run at once, the rest waiting in order and only a
// bounded number of them: a client that asks too much is refused rather than served late.
// Used from that thread alone.
class FetchQueue {
  public:
    // Called once by a piece of work when it has ended.
    using Finished = std::function<void()>;
    using Work = std::function<void(Finished finished)>;

    FetchQueue(std::size_t atOnce, std::size_t maxWaiting)
        : atOnce_(atOnce), maxWaiting_(maxWaiting) {}
    FetchQueue(const FetchQueue&) = delete;
    FetchQueue& operator=(const FetchQueue&) = delete;

    // False, and `work` dropped, when too many are waiting already.
    bool add(Work work) {
        if (waiting_.size() >= maxWaiting_)
            return false;
        waiting_.push_back(std::move(work));
        startWaiting();
        return true;
    }

  private:
    void startWaiting() {
        while (running_ < atOnce_ && !waiting_.empty()) {
            Work work = std::move(waiting_.front());
            waiting_.pop_front();
            ++running_;
            work([this] {
                --running_;
                startWaiting();
            });
        }
    }

    std::size_t atOnce_;
    std::size_t maxWaiting_;
    std::deque<Work> waiting_;
    std::size_t running_ = 0;
};

} // namespace web
