#pragma once

#include "server/backend/social_token_check.h"

#include <map>
#include <mutex>
#include <string>

namespace testing_support {

// A social network's word on tokens, set by the test: a table of live tokens and whose they
// are; any other token is refused, as an expired or forged one would be. Switches make every
// check refused or the provider unreachable. Safe to use from the backend's threads.
class FakeSocialTokenCheck : public backend::SocialTokenCheck {
  public:
    // `token` is live and belongs to the person `socialId`.
    void grant(const std::string& token, const std::string& socialId) {
        std::lock_guard lock(mutex_);
        live_[token] = socialId;
    }
    // `token` stops being live (expired or withdrawn).
    void revoke(const std::string& token) {
        std::lock_guard lock(mutex_);
        live_.erase(token);
    }
    void refuseAll(bool refuse) {
        std::lock_guard lock(mutex_);
        refuseAll_ = refuse;
    }
    void setUnreachable(bool unreachable) {
        std::lock_guard lock(mutex_);
        unreachable_ = unreachable;
    }
    // How many tokens the backend asked about.
    int checks() const {
        std::lock_guard lock(mutex_);
        return checks_;
    }

    backend::SocialTokenVerdict check(const std::string& token) override {
        std::lock_guard lock(mutex_);
        ++checks_;
        if (unreachable_)
            return backend::SocialTokenVerdict::unavailable("the fake provider is unreachable");
        const auto found = live_.find(token);
        if (refuseAll_ || found == live_.end())
            return backend::SocialTokenVerdict::refused("the fake provider does not know it");
        return backend::SocialTokenVerdict::accepted(found->second);
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> live_;
    bool refuseAll_ = false;
    bool unreachable_ = false;
    int checks_ = 0;
};

} // namespace testing_support
