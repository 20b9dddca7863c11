#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A few threads of their own with a short queue: password hashing runs here, so that argon2id
// never runs on the threads that relay rooms and chat and never more of it at once than the
// machine was given for it; recovery mails are written here, after the answer. Work beyond
// `threads` running and `queued` waiting is refused at once, never queued without end.
namespace backend {

class WorkPool {
  public:
    WorkPool(std::size_t threads, std::size_t queued);
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;
    // Finishes the work taken, then ends the threads.
    ~WorkPool();

    // Queues `job`; false at once when every place is taken.
    bool post(std::function<void()> job);

    // Runs `work` on a pool thread and waits for it; empty at once when the pool is full.
    template <typename T> std::optional<T> run(std::function<T()> work) {
        auto task = std::make_shared<std::packaged_task<T()>>(std::move(work));
        std::future<T> done = task->get_future();
        if (!post([task] { (*task)(); }))
            return std::nullopt;
        return done.get();
    }

    // Returns once no work is running or waiting.
    void waitIdle();

  private:
    void serve();

    const std::size_t capacity_; // running and waiting together
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    std::size_t inHand_ = 0; // taken by a thread or waiting
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace backend
