/*
 * Counts ready rooms and closed clients and keeps the first failure, all under one mutex; each
 * change wakes the waiting thread to recheck its condition.
 */
#include "step_progress.h"

void StepProgress::roomReady() {
    std::lock_guard lock(mutex_);
    ++ready_;
    changed_.notify_all();
}

void StepProgress::clientClosed() {
    std::lock_guard lock(mutex_);
    ++closed_;
    changed_.notify_all();
}

void StepProgress::failed(const std::string& why) {
    std::lock_guard lock(mutex_);
    if (!failure_)
        failure_ = why;
    changed_.notify_all();
}

bool StepProgress::waitReady(int rooms, Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    // The count is cumulative: 250 rooms in batches of 100 wait for 100, 200, then 250. A failure
    // also returns true, so the caller must check failure() as well.
    return changed_.wait_until(lock, deadline, [&] { return ready_ >= rooms || failure_; });
}

bool StepProgress::waitClosed(int clients, Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    // Failures do not end this wait; only closed clients count.
    return changed_.wait_until(lock, deadline, [&] { return closed_ >= clients; });
}

int StepProgress::readyRooms() {
    std::lock_guard lock(mutex_);
    return ready_;
}

int StepProgress::closedClients() {
    std::lock_guard lock(mutex_);
    return closed_;
}

std::optional<std::string> StepProgress::failure() {
    std::lock_guard lock(mutex_);
    return failure_;
}
