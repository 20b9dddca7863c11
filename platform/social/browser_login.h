#pragma once

#include "platform/social/provider_requests.h"
#include "platform/social/redirect_listener.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace social {

// How a log-in through the browser ended: a token with its lifetime and the person's id, or
// cancelled by the person, or an error in words for the player.
struct LoginOutcome {
    std::string token;
    std::int64_t expiresIn = 0;
    std::string userId;
    bool cancelled = false;
    std::string error;
};

// One log-in of a native app through the system browser (RFC 8252) on an IO thread: a loopback
// listener for the redirect, a fresh state and PKCE verifier, the browser opened at the
// provider's authorization address, the redirect awaited and checked, the code exchanged for a
// token (with the verifier) and the person's id read from userinfo.
class BrowserLogin : public std::enable_shared_from_this<BrowserLogin> {
  public:
    struct Setup {
        ProviderSetup provider;
        std::string browser; // the program, given the address as its one argument
        RedirectListener::Limits redirect;
        std::vector<std::string> scopes;
    };
    // Told false once the browser stands in front of the game, true when the game has it back.
    using GameShown = std::function<void(bool shown)>;
    using Done = std::function<void(LoginOutcome outcome)>;

    // Both callbacks run on the IO thread; `done` exactly once unless the IO context stops.
    static void start(boost::asio::io_context& io, Setup setup, GameShown gameShown, Done done);

    BrowserLogin(boost::asio::io_context& io, Setup setup, GameShown gameShown, Done done);

  private:
    void begin();
    void watchBrowser();
    void redirected(std::optional<std::string> query, const std::string& reason);
    void exchange(const std::string& code);
    void identify(std::string token, std::int64_t expiresIn);
    void showGame();
    void fail(std::string error);
    void finish(LoginOutcome outcome);
    void stopListening();

    boost::asio::io_context& io_;
    Setup setup_;
    GameShown gameShown_;
    Done done_;
    std::string state_;
    std::string verifier_;
    // Weak: the listener's waiting keeps this log-in alive, not the other way round, so that an
    // IO context stopped mid-wait frees both.
    std::weak_ptr<RedirectListener> listener_;
    std::string redirectUri_;
    std::optional<pid_t> browser_;
    boost::asio::steady_timer browserCheck_;
    bool gameHidden_ = false;
};

} // namespace social
