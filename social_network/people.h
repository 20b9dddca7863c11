#pragma once

#include "server/backend/attempt_throttle.h"
#include "social_network/provider_store.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// The provider's accounts: signing up, logging in (rate-limited) and the browser sessions that
// follow, each with the CSRF token its forms carry.
namespace social_network {

inline constexpr std::size_t kMaxNameLength = 64;
inline constexpr std::size_t kMinPasswordLength = 8;
inline constexpr std::size_t kMaxPasswordLength = 128;

struct PeopleLimits {
    // Failed log-ins allowed per account and address, and per address alone.
    backend::ThrottleRule perAccountAndAddress{5, std::chrono::minutes(15)};
    backend::ThrottleRule perAddress{50, std::chrono::minutes(15)};
    // New accounts per address, so that one client cannot fill the disk.
    backend::ThrottleRule signUpsPerAddress{10, std::chrono::hours(1)};
    std::chrono::hours sessionLifetime{24 * 7};
    bool fastHashing = false; // the lowest argon2id cost, for tests only
};

// A browser session just opened: the cookie's value (kept by the browser only) and the CSRF
// token of its forms.
struct OpenedSession {
    std::int64_t person = 0;
    std::string cookie;
    std::string csrf;
};

class People {
  public:
    // `store` must outlive it.
    People(ProviderStore& store, PeopleLimits limits);

    // The new person, or what is wrong in one sentence for the sign-up page; `address` is the
    // client's, for the rate limit (empty: not limited).
    std::variant<std::int64_t, std::string> signUp(const std::string& name,
                                                   const std::string& email,
                                                   const std::string& password,
                                                   const std::string& address, std::int64_t nowMs);
    // The person, or why not; `address` is the client's, for the rate limit.
    std::variant<std::int64_t, std::string> logIn(const std::string& email,
                                                  const std::string& password,
                                                  const std::string& address, std::int64_t nowMs);

    OpenedSession openSession(std::int64_t person, std::int64_t nowMs);
    std::optional<WebSession> session(const std::string& cookie, std::int64_t nowMs);
    void closeSession(const std::string& cookie);

  private:
    ProviderStore& store_;
    PeopleLimits limits_;
    backend::AttemptThrottle perAccountAndAddress_;
    backend::AttemptThrottle perAddress_;
    backend::AttemptThrottle signUps_;
};

} // namespace social_network
