/*
 * Limits attempts per key with a fixed window that opens at the key's first attempt. take counts,
 * giveBack undoes one count and forget drops the key, all under one mutex. makeRoom runs only
 * inside take and relies on the lock being held already.
 */
#include "server/backend/attempt_throttle.h"

#include <algorithm>
#include <vector>

namespace backend {

// The floor of 2 means makeRoom never looks for a middle in an empty map.
AttemptThrottle::AttemptThrottle(ThrottleRule rule, std::size_t maxKeys)
    : rule_(rule), maxKeys_(std::max<std::size_t>(maxKeys, 2)) {}

std::int64_t AttemptThrottle::windowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(rule_.window).count();
}

std::int64_t AttemptThrottle::take(const std::string& key, std::int64_t nowMs) {
    if (rule_.attempts <= 0 || key.empty())
        return 0;
    std::lock_guard lock(mutex_);
    auto found = windows_.find(key);
    if (found == windows_.end()) {
        if (windows_.size() >= maxKeys_)
            makeRoom(nowMs);
        found = windows_.emplace(key, Window{nowMs, 0}).first;
    }
    Window& window = found->second;
    if (nowMs - window.startMs >= windowMs())
        window = Window{nowMs, 0};
    // With 5 attempts per 15 minutes and a window opened at 0, a sixth try at 60000 ms gets
    // 840000. The result is kept at 1 or more because 0 means allowed.
    if (window.attempts >= rule_.attempts)
        return std::max<std::int64_t>(1, window.startMs + windowMs() - nowMs);
    ++window.attempts;
    return 0;
}

void AttemptThrottle::giveBack(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto found = windows_.find(key);
    if (found != windows_.end() && found->second.attempts > 0)
        --found->second.attempts;
}

void AttemptThrottle::forget(const std::string& key) {
    std::lock_guard lock(mutex_);
    windows_.erase(key);
}

void AttemptThrottle::makeRoom(std::int64_t nowMs) {
    std::erase_if(windows_,
                  [&](const auto& entry) { return nowMs - entry.second.startMs >= windowMs(); });
    if (windows_.size() < maxKeys_)
        return;
    std::vector<std::int64_t> starts;
    starts.reserve(windows_.size());
    for (const auto& entry : windows_)
        starts.push_back(entry.second.startMs);
    auto middle = starts.begin() + static_cast<std::ptrdiff_t>(starts.size() / 2);
    std::nth_element(starts.begin(), middle, starts.end());
    // Starts of 10, 20, 30 and 40 give a cut of 30 and leave only 40; keys that share the cut go
    // too.
    const std::int64_t cut = *middle;
    std::erase_if(windows_, [&](const auto& entry) { return entry.second.startMs <= cut; });
}

} // namespace backend
