/*
 * Runs one OAuth log-in with PKCE through the player's browser: it listens for the redirect, opens
 * the authorize page, trades the returned code for a token and asks the provider who the player
 * is. The steps are callbacks on the io_context, and each holds a shared_ptr to the log-in, which
 * keeps it alive between them. Success, refusal and failure all end in finish, which empties done_
 * so that one outcome is delivered. A timer loop follows the browser process alongside and reads
 * an empty done_ as a log-in that is over.
 */
#include "platform/social/browser_login.h"

#include "platform/social/browser_launch.h"
#include "platform/social/oauth_answers.h"
#include "platform/social/pkce.h"

#include <chrono>
#include <utility>
#include <variant>

namespace social {

namespace {

constexpr auto kBrowserCheck = std::chrono::milliseconds(200);
// A browser started by the command itself may stay open long after the log-in: it is only
// reaped then, now and again.
constexpr auto kBrowserReap = std::chrono::seconds(5);
constexpr const char* kRedirectPath = "/ludo-zorvi/login";

} // namespace

// Construction and begin are separate because begin calls shared_from_this, which works only once
// a shared_ptr owns the object.
void BrowserLogin::start(boost::asio::io_context& io, Setup setup, GameShown gameShown, Done done) {
    std::make_shared<BrowserLogin>(io, std::move(setup), std::move(gameShown), std::move(done))
        ->begin();
}

BrowserLogin::BrowserLogin(boost::asio::io_context& io, Setup setup, GameShown gameShown, Done done)
    : io_(io), setup_(std::move(setup)), gameShown_(std::move(gameShown)), done_(std::move(done)),
      state_(pkce::newState()), verifier_(pkce::newVerifier()), browserCheck_(io) {}

void BrowserLogin::begin() {
    // The listener comes before the browser, as its redirect address is part of the page's
    // address.
    auto opened = RedirectListener::open(io_, kRedirectPath, setup_.redirect);
    if (const auto* problem = std::get_if<std::string>(&opened))
        return fail("The game cannot take the log-in's answer: " + *problem + ".");
    const auto listener = std::get<std::shared_ptr<RedirectListener>>(std::move(opened));
    listener_ = listener;
    redirectUri_ = listener->redirectUri();
    // Only the challenge derived from the verifier passes through the browser; the verifier itself
    // first leaves in exchange.
    const std::string address = authorizeAddress(setup_.provider, redirectUri_, state_,
                                                 pkce::challengeOf(verifier_), setup_.scopes);
    auto started = openBrowser(setup_.browser, address);
    if (const auto* problem = std::get_if<std::string>(&started)) {
        listener->close();
        return fail("The game cannot open the log-in page: " + *problem +
                    ". Install a web browser, or name one with --social-browser.");
    }
    browser_ = std::get<pid_t>(started);
    // Set only once the browser has started: a failure before this point finds it false, and
    // finish then does not call gameShown_ for a game that was never hidden.
    gameHidden_ = true;
    gameShown_(false);
    listener->wait(
        [self = shared_from_this()](std::optional<std::string> query, std::string reason) {
            self->redirected(std::move(query), reason);
        });
    watchBrowser();
}

// A browser command that fails (no browser installed, a scripted one that could not log in)
// ends the log-in at once rather than after the whole wait. One that hands the page to a
// running browser and ends well leaves the wait to the redirect.
void BrowserLogin::watchBrowser() {
    // Chosen anew on each round: 200 ms while the outcome is pending, 5 s once it has been
    // delivered.
    browserCheck_.expires_after(done_ ? kBrowserCheck : kBrowserReap);
    browserCheck_.async_wait([self = shared_from_this()](boost::system::error_code error) {
        if (error || !self->browser_)
            return;
        const std::optional<int> status = browserEnded(*self->browser_);
        if (!status)
            return self->watchBrowser();
        // Forgotten as soon as it is reaped, because the system may give the same process id to
        // another process.
        self->browser_.reset();
        if (*status != 0 && self->done_) {
            self->stopListening();
            self->fail("The browser command \"" + self->setup_.browser + "\" ended with status " +
                       std::to_string(*status) +
                       " before the log-in came back: log in again, or name another browser "
                       "with --social-browser.");
        }
    });
}

void BrowserLogin::redirected(std::optional<std::string> query, const std::string& reason) {
    // The browser's part is over here, so the game returns before the two provider requests rather
    // than after them.
    showGame();
    if (!query)
        return fail("The log-in was not finished in the browser (" + reason + "): log in again.");
    const auto read = readRedirectQuery(*query, state_);
    if (const auto* refused = std::get_if<RedirectRefused>(&read)) {
        // Built by hand instead of through fail, which would lose whether the player cancelled.
        LoginOutcome outcome;
        outcome.cancelled = refused->cancelled;
        outcome.error = refused->error;
        return finish(std::move(outcome));
    }
    exchange(std::get<RedirectCode>(read).code);
}

void BrowserLogin::exchange(const std::string& code) {
    // OAuth wants the same redirect_uri here as in the authorize address, and the provider checks
    // the verifier against the challenge it got there.
    auto request = providerPost(setup_.provider, "oauth/token",
                                {{"grant_type", "authorization_code"},
                                 {"code", code},
                                 {"redirect_uri", redirectUri_},
                                 {"client_id", setup_.provider.clientId},
                                 {"code_verifier", verifier_}});
    sendToProvider(
        io_, setup_.provider, std::move(request),
        [self = shared_from_this()](std::optional<web::Reply> reply, std::string reason) {
            if (!reply)
                return self->fail(unreachable(reason));
            auto grant = readTokenAnswer(reply->result_int(), reply->body());
            if (const auto* problem = std::get_if<std::string>(&grant))
                return self->fail(*problem);
            auto& granted = std::get<TokenGrant>(grant);
            self->identify(std::move(granted.accessToken), granted.expiresIn);
        });
}

// The token reaches the outcome only together with a user id: if this request fails, the whole
// log-in fails and the token is dropped.
void BrowserLogin::identify(std::string token, std::int64_t expiresIn) {
    auto request = providerGet(setup_.provider, "oauth/userinfo", token);
    sendToProvider(io_, setup_.provider, std::move(request),
                   [self = shared_from_this(), token, expiresIn](std::optional<web::Reply> reply,
                                                                 std::string reason) {
                       if (!reply)
                           return self->fail(unreachable(reason));
                       auto info = readUserInfo(reply->result_int(), reply->body());
                       if (const auto* problem = std::get_if<std::string>(&info))
                           return self->fail(*problem);
                       LoginOutcome outcome;
                       outcome.token = token;
                       outcome.expiresIn = expiresIn;
                       outcome.userId = std::get<UserInfo>(info).id;
                       self->finish(std::move(outcome));
                   });
}

void BrowserLogin::fail(std::string error) {
    LoginOutcome outcome;
    outcome.error = std::move(error);
    finish(std::move(outcome));
}

void BrowserLogin::finish(LoginOutcome outcome) {
    // Emptied before anything is called, so a later end, such as a provider's answer after the
    // browser command failed, returns below without a second outcome.
    Done done = std::exchange(done_, nullptr);
    if (!done)
        return;
    showGame();
    done(std::move(outcome));
}

void BrowserLogin::stopListening() {
    // The listener is held weakly and may already be gone, in which case there is nothing to
    // close.
    if (const auto listener = listener_.lock())
        listener->close();
}

void BrowserLogin::showGame() {
    // Clearing the flag as it is read makes repeated calls harmless: redirected shows the game,
    // and the later call from finish does nothing.
    if (std::exchange(gameHidden_, false))
        gameShown_(true);
}

} // namespace social
