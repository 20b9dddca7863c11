/*
 * Carries social calls from the game's main thread to a provider over HTTP and brings the answers
 * back. A public method checks the connector's state, send() passes the request to the IO thread,
 * where calls_ gives it its turn, and the reply's handler goes through post() to run in a later
 * frame. The login and the two state flags are therefore read and written on the main thread only,
 * while the queue belongs to the IO thread. Init has to succeed before a log-in or graph call goes
 * out, and a graph call needs an unexpired login as well.
 */
#include "platform/social/http_social_network.h"

#include "platform/credential_store.h"
#include "platform/social/browser_login.h"
#include "platform/social/oauth_answers.h"
#include "platform/social/pkce.h"
#include "platform/social/provider_address.h"
#include "transport/client_tls.h"
#include "wire/form_fields.h"

#include <boost/asio/post.hpp>
#include <boost/beast/http/verb.hpp>

#include <algorithm>
#include <cctype>
#include <utility>

namespace net = boost::asio;
namespace http = boost::beast::http;

namespace {

// Given both while the provider's description is still awaited and after it proved unusable, since
// initialised_ is false in either case.
constexpr const char* kNotAvailable =
    "The social network is not available: start the game again once it can be reached.";
constexpr std::size_t kMaxPermissions = 8;
// 16u << 10 is 16384 bytes, which callGraph's message shows as 16 KiB.
constexpr std::size_t kMaxFormBytes = 16u << 10;

// The lambda takes unsigned char because std::isalnum is undefined for the negative values a plain
// char can hold.
bool isClientId(std::string_view id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

// A permission as providers name them: "public_profile", "email".
bool isPermission(std::string_view name) {
    // Digits, capitals and spaces fail: "public_profile" passes, "email2" does not.
    return !name.empty() && name.size() <= 32 &&
           std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::islower(c) || c == '_'; });
}

} // namespace

// Each check that can refuse the settings comes before the connector is built, because its
// constructor already starts the IO thread.
HttpSocialNetwork::Opened HttpSocialNetwork::open(engine::App& app,
                                                  SocialNetworkSettings settings) {
    auto parsed = social::parseProviderUrl(settings.providerUrl);
    if (const auto* problem = std::get_if<std::string>(&parsed))
        return "The social network's address " + settings.providerUrl +
               " cannot be used: " + *problem + ".";
    if (!isClientId(settings.clientId))
        return std::string("The game's client id at the social network is 1 to 64 letters, "
                           "digits, '-', '_' or '.'.");
    if (settings.browser.empty())
        return std::string("The command that opens the browser is empty: name a program such as "
                           "xdg-open.");
    if (!social::pkce::initialise())
        return std::string("The game cannot make the log-in's secrets: the system has no usable "
                           "random source.");
    // Copies from the settings rather than moving, as extraAuthorities is still read below and the
    // whole struct moves into the connector at the end.
    social::ProviderSetup provider{std::get<web::WebUrl>(std::move(parsed)), settings.clientId,
                                   nullptr, settings.limits};
    // For a plain http address the TLS context stays null.
    if (provider.provider.secure) {
        auto tls = transport::makeClientTls(settings.extraAuthorities);
        if (const auto* problem = std::get_if<std::string>(&tls))
            return "The game cannot check the social network's certificate: " + *problem;
        provider.tls = std::get<std::shared_ptr<transport::TlsContext>>(std::move(tls));
    }
    return std::make_shared<HttpSocialNetwork>(app, std::move(settings), std::move(provider));
}

// Members are initialised in the order the class declares them, not the order written here.
// keptAs_ reads the member provider_, since the parameter has been moved from by then. The work
// guard keeps io_.run() from returning while no call is under way, and without it the thread could
// end before Init sends anything.
HttpSocialNetwork::HttpSocialNetwork(engine::App& app, SocialNetworkSettings settings,
                                     social::ProviderSetup provider)
    : app_(app), settings_(std::move(settings)), provider_(std::move(provider)),
      keptAs_(social::keptLoginAccount(provider_.provider.text())),
      work_(net::make_work_guard(io_)), thread_([this] { io_.run(); }) {}

HttpSocialNetwork::~HttpSocialNetwork() {
    // stop() makes run() return without waiting for calls still under way. The join must follow
    // before any member is destroyed: IO handlers use `this`, and destroying a joinable
    // std::thread ends the program.
    io_.stop();
    thread_.join();
}

void HttpSocialNetwork::post(std::function<void()> call) {
    // IO handlers come through here as well as main-thread methods. The watch is taken when
    // posting and tested when the call runs, so a call that captured `this` is dropped if the
    // connector went away in between.
    app_.post([watch = lifetime_.watch(), call = std::move(call)] {
        if (!watch.expired())
            call();
    });
}

std::int64_t HttpSocialNetwork::now() const {
    if (settings_.clock)
        return settings_.clock();
    // Wall-clock time is needed because the expiry is stored and compared again in a later run,
    // where a steady clock's count would mean nothing.
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void HttpSocialNetwork::send(web::FetchRequest request, web::WebFetch::Completion onIo) {
    // calls_ has no lock, so even adding to it is done on the IO thread.
    net::post(io_, [this, request = std::move(request), onIo = std::move(onIo)]() mutable {
        // Copies onIo instead of moving it, because the refusal below still needs it when the
        // queue does not take the call.
        auto call = [this, request, onIo](web::FetchQueue::Finished finished) mutable {
            social::sendToProvider(io_, provider_, std::move(request),
                                   [onIo = std::move(onIo), finished = std::move(finished)](
                                       std::optional<web::Reply> reply, std::string reason) {
                                       // The queue hears that this call is over before the answer
                                       // is handled, so the call's turn does not last through
                                       // onIo.
                                       finished();
                                       onIo(std::move(reply), std::move(reason));
                                   });
        };
        // A refused call ends like one that got no reply, with nullopt and a reason, so handlers
        // need a single path for both.
        if (!calls_.add(std::move(call)))
            onIo(std::nullopt, "too many calls to it are waiting; try again in a moment");
    });
}

// The kept login is restored at once, before the provider is asked, so CurrentAccessToken can
// return it while IsInitialized is still false. Graph calls wait for both.
void HttpSocialNetwork::Init(OnInitialised onInitialised, OnGameShown onGameShown) {
    onGameShown_ = std::move(onGameShown);
    if (CredentialStore* store = app_.findService<CredentialStore>()) {
        if (const auto kept = store->recall(keptAs_)) {
            login_ = social::readKeptLogin(*kept);
            // An unreadable or expired login can never be used again.
            if (!login_ || login_->expiresAt <= now()) {
                login_.reset();
                store->forget(keptAs_);
            }
        }
    }
    send(social::providerGet(provider_, ".well-known/openid-configuration"),
         [this, onInitialised = std::move(onInitialised)](std::optional<web::Reply> reply,
                                                          std::string reason) {
             // This part runs on the IO thread, so it only works out the problem text and leaves
             // initialised_ to the posted call. An empty text means the provider is usable.
             std::string problem =
                 reply ? social::discoveryProblem(reply->result_int(), reply->body())
                       : std::move(reason);
             post([this, onInitialised, problem] {
                 initialised_ = problem.empty();
                 if (!initialised_)
                     app_.log().warning("The social network at " + provider_.provider.text() +
                                        " cannot be used (" + problem +
                                        "): its log-in stays unavailable until the game starts "
                                        "again. Check that it runs at that address.");
                 // Called after a failure too; IsInitialized tells the two apart.
                 if (onInitialised)
                     onInitialised();
             });
         });
}

// ludo-social keeps no statistics of app openings: there is nothing to tell it.
void HttpSocialNetwork::ActivateApp() {}

std::string HttpSocialNetwork::notReady() const {
    if (!initialised_)
        return kNotAvailable;
    if (!CurrentAccessToken())
        return "You are not logged in to the social network: log in with it first.";
    return {};
}

void HttpSocialNetwork::LogInWithReadPermissions(
    const std::vector<std::string>& permissions,
    std::function<void(const SocialLoginResult&)> done) {
    // Holds `done` by reference, which works because refuse runs only inside this method; the
    // posted call takes its own copy. Posting means the caller's callback never runs before this
    // method has returned.
    const auto refuse = [this, &done](std::string error) {
        post([done, error] {
            if (done)
                done(SocialLoginResult{false, error});
        });
    };
    if (!initialised_)
        return refuse(kNotAvailable);
    if (loggingIn_)
        return refuse("A log-in is already open in the browser: finish it there first.");
    // Eight permissions pass and nine are refused; an empty list is accepted.
    if (permissions.size() > kMaxPermissions ||
        !std::all_of(permissions.begin(), permissions.end(), isPermission))
        return refuse("The game asked the social network for a permission it does not know.");
    // Set only after the last refusal, as loggedIn() is the one place that clears it. A refusal
    // after this line would block later log-ins.
    loggingIn_ = true;
    social::BrowserLogin::Setup setup{provider_, settings_.browser, settings_.redirect,
                                      permissions};
    net::post(io_, [this, setup = std::move(setup), done = std::move(done)]() mutable {
        social::BrowserLogin::start(
            io_, std::move(setup),
            [this](bool shown) {
                // onGameShown_ is read inside the posted call, not here on the IO thread.
                post([this, shown] {
                    if (onGameShown_)
                        onGameShown_(shown);
                });
            },
            [this, done = std::move(done)](social::LoginOutcome outcome) {
                post([this, done, outcome = std::move(outcome)] { loggedIn(outcome, done); });
            });
    });
}

void HttpSocialNetwork::loggedIn(const social::LoginOutcome& outcome,
                                 const std::function<void(const SocialLoginResult&)>& done) {
    // Cleared before `done` runs, so that the callback may start another log-in straight away.
    loggingIn_ = false;
    // A cancelled or failed log-in leaves an earlier login as it was.
    if (!outcome.cancelled && outcome.error.empty()) {
        // The lifetime becomes a point in time: 3600 seconds granted at 1000 gives an expiry of
        // 4600.
        login_ = social::KeptLogin{outcome.token, outcome.userId, now() + outcome.expiresIn};
        CredentialStore* store = app_.findService<CredentialStore>();
        const RememberResult kept = store
                                        ? store->remember(keptAs_, social::keptLoginText(*login_))
                                        : RememberResult{false, "the game has no credential store"};
        if (!kept.stored)
            app_.log().warning("The social network's login is not remembered: " + kept.reason +
                               ". It holds for this run only.");
    }
    if (done)
        done(SocialLoginResult{outcome.cancelled, outcome.error});
}

std::optional<SocialAccessToken> HttpSocialNetwork::CurrentAccessToken() const {
    // The second of expiry already counts as expired: with expiresAt 4600 the token is given at
    // 4599 and no longer at 4600. Init applies the same rule to a kept login.
    if (!login_ || login_->expiresAt <= now())
        return std::nullopt;
    return SocialAccessToken{login_->token, login_->userId};
}

void HttpSocialNetwork::LogOut() {
    // Drops the login from memory and from the store; no request goes to the provider. Calls
    // already sent carry their own copy of the token.
    login_.reset();
    if (CredentialStore* store = app_.findService<CredentialStore>())
        store->forget(keptAs_);
}

// The first problem found is the one reported, and it reaches `answered` through post() like a
// real answer, with an empty body.
void HttpSocialNetwork::callGraph(const std::string& query, GraphMethod method,
                                  const social::FormPairs& form, Answered answered) {
    std::string problem = notReady();
    if (problem.empty())
        problem = social::graphQueryProblem(query);
    // Measures the encoded form, since escaping can turn one byte into three.
    if (problem.empty() && forms::encodeForm(form).size() > kMaxFormBytes)
        problem =
            "A graph call's form is larger than " + std::to_string(kMaxFormBytes / 1024) + " KiB.";
    if (!problem.empty())
        return post([answered, problem] { answered({{}, problem}); });
    // login_ holds a value here because notReady() came back empty. The token is copied so that
    // the IO thread never reads login_.
    const std::string token = login_->token;
    web::FetchRequest request = method == GraphMethod::Get
                                    ? social::providerGet(provider_, query, token)
                                    : social::providerPost(provider_, query, form, token);
    send(std::move(request), [this, answered = std::move(answered)](std::optional<web::Reply> reply,
                                                                    std::string reason) {
        // Integer division picks the status class: 204 / 100 is 2 and succeeds, 302 / 100 is 3 and
        // is a refusal.
        CallAnswer answer;
        if (!reply)
            answer.error = social::unreachable(reason);
        else if (reply->result_int() / 100 != 2)
            answer.error = "The social network refused the call: " +
                           social::providerRefusal(reply->result_int(), reply->body());
        // The body is moved only after providerRefusal has read it. A refused call keeps its body
        // too, so API can hand over the provider's own words next to the error.
        if (reply)
            answer.body = std::move(reply->body());
        post([answered, answer = std::move(answer)] { answered(answer); });
    });
}

void HttpSocialNetwork::API(const std::string& query, GraphMethod method,
                            std::function<void(const GraphResult&)> done,
                            const std::map<std::string, std::string>& form) {
    callGraph(query, method, social::FormPairs(form.begin(), form.end()),
              [done = std::move(done)](const CallAnswer& answer) {
                  if (done)
                      done(GraphResult{answer.error, answer.body});
              });
}

// The provider's feed takes the link alone: the title and description are its page's own.
void HttpSocialNetwork::ShareLink(const std::string& link, const std::string&, const std::string&,
                                  std::function<void(const ShareResult&)> done) {
    // A 2xx answer without a readable id still counts as shared: the error stays empty and the
    // post id is "".
    callGraph("me/feed", GraphMethod::Post, {{"link", link}},
              [done = std::move(done)](const CallAnswer& answer) {
                  if (done)
                      done(ShareResult{false, answer.error,
                                       answer.error.empty()
                                           ? social::readPostId(answer.body).value_or("")
                                           : ""});
              });
}

void HttpSocialNetwork::AppRequest(const std::string& message, const std::vector<std::string>& to,
                                   std::function<void(const AppRequestResult&)> done) {
    std::string ids;
    // Joins the ids with commas, none before the first: "7" and "9" become "7,9".
    for (const std::string& id : to)
        ids += (ids.empty() ? "" : ",") + id;
    callGraph("me/apprequests", GraphMethod::Post, {{"to", ids}, {"message", message}},
              [done = std::move(done)](const CallAnswer& answer) {
                  if (done)
                      done(AppRequestResult{false, answer.error, answer.body});
              });
}
