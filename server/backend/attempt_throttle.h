#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// Counts attempts per key (an account, a client address) in a fixed window, so that guessing
// and flooding are slowed to what the operator allows. Safe to call from several threads.
namespace backend {

struct ThrottleRule {
    int attempts = 0; // allowed per window; 0 turns the rule off
    std::chrono::seconds window{0};
};

class AttemptThrottle {
  public:
    // At most `maxKeys` keys are remembered; past that, windows already over are forgotten,
    // and when none is, the oldest half.
    explicit AttemptThrottle(ThrottleRule rule, std::size_t maxKeys = 50000);

    // Counts one attempt of `key` and returns 0 when it is allowed; otherwise counts nothing
    // and returns the milliseconds until `key` may try again. Checking and counting are one
    // step, so that parallel attempts cannot all slip in under the limit. The empty key (the
    // game's own process) is never throttled.
    std::int64_t take(const std::string& key, std::int64_t nowMs);
    // Uncounts one attempt taken: it turned out not to be one that the rule limits.
    void giveBack(const std::string& key);
    // Starts `key` afresh.
    void forget(const std::string& key);

  private:
    struct Window {
        std::int64_t startMs = 0;
        int attempts = 0;
    };
    std::int64_t windowMs() const;
    void makeRoom(std::int64_t nowMs);

    const ThrottleRule rule_;
    const std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
};

} // namespace backend
