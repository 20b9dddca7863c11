/*
 * Runs posted jobs on a fixed set of threads, taken in the order they were queued. inHand_ rises
 * in post() and falls after a job returns, so one count under the mutex decides both when to
 * refuse work and when waitIdle() may return.
 */
#include "server/backend/work_pool.h"

#include <algorithm>

namespace backend {

// At least one thread starts, whatever is asked: 0 threads with 2 queued gives one thread and a
// capacity of 3.
WorkPool::WorkPool(std::size_t threads, std::size_t queued)
    : capacity_(std::max<std::size_t>(threads, 1) + queued) {
    for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i)
        threads_.emplace_back([this] { serve(); });
}

WorkPool::~WorkPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

bool WorkPool::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || inHand_ >= capacity_)
            return false;
        ++inHand_;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkPool::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return inHand_ == 0; });
}

void WorkPool::serve() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping alone does not end a thread; it leaves once the queue is empty too.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        std::lock_guard lock(mutex_);
        if (--inHand_ == 0)
            idle_.notify_all();
    }
}

} // namespace backend
