#pragma once

#include "core/build_settings.h"
#include "platform/social/browser_login.h"
#include "platform/social/kept_login.h"
#include "platform/social_network.h"
#include "platform/web/fetch_queue.h"

#include "engine/app.h"
#include "engine/lifetime.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>

// How the game reaches a social network that speaks ludo-social's protocols.
struct SocialNetworkSettings {
    // Its base address: https, or http on this computer.
    std::string providerUrl;
    std::string clientId{build_settings::socialClientId};
    // The program that opens the system browser at an address.
    std::string browser = "xdg-open";
    // Trusted besides the system's certificate authorities, for an https provider.
    std::optional<std::filesystem::path> extraAuthorities;
    social::RedirectListener::Limits redirect;
    // Each call to the provider; redirects are not followed, the provider answers itself.
    web::FetchLimits limits{0, std::chrono::seconds(15), 1u << 20, 16u << 10};
    // Seconds since 1970, for the token's expiry; the system's clock when empty.
    std::function<std::int64_t()> clock;
};

// The social network's SDK over HTTP to a provider such as ludo-social (docs/PROTOCOL.md "The
// social network"): a log-in through the system browser with a loopback redirect and PKCE, the
// login kept in the App's CredentialStore (never in a plain file, never logged), graph calls
// with the bearer token, shares and app requests. The network work runs on a thread of the
// connector's own, a few calls at once and a bounded number waiting; every answer is posted to
// the App and runs in a later frame, and none runs once the connector is gone. Calls are made on
// the App's main thread.
class HttpSocialNetwork : public SocialNetwork {
  public:
    static constexpr std::size_t kAtOnce = 4;
    // Enough for every screen's queries at once; later calls are refused at once.
    static constexpr std::size_t kMaxWaiting = 64;

    using Opened = std::variant<std::shared_ptr<HttpSocialNetwork>, std::string>;
    // The connector, or why the settings cannot be used (an address, a CA file). `app` must
    // outlive it. Nothing is sent before Init.
    static Opened open(engine::App& app, SocialNetworkSettings settings);

    HttpSocialNetwork(engine::App& app, SocialNetworkSettings settings,
                      social::ProviderSetup provider);
    HttpSocialNetwork(const HttpSocialNetwork&) = delete;
    HttpSocialNetwork& operator=(const HttpSocialNetwork&) = delete;
    // Stops the thread; answers not delivered by then never are. A browser still open stays so.
    ~HttpSocialNetwork() override;

    void Init(OnInitialised onInitialised, OnGameShown onGameShown) override;
    bool IsInitialized() const override { return initialised_; }
    void ActivateApp() override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const SocialLoginResult&)> done) override;
    std::optional<SocialAccessToken> CurrentAccessToken() const override;
    void LogOut() override;
    void API(const std::string& query, GraphMethod method,
             std::function<void(const GraphResult&)> done,
             const std::map<std::string, std::string>& form = {}) override;
    void ShareLink(const std::string& link, const std::string& title,
                   const std::string& description,
                   std::function<void(const ShareResult&)> done) override;
    void AppRequest(const std::string& message, const std::vector<std::string>& to,
                    std::function<void(const AppRequestResult&)> done) override;

  private:
    // What a graph call came back with: the body as the provider sent it, and why the call
    // failed when it did.
    struct CallAnswer {
        std::string body;
        std::string error;
    };
    using Answered = std::function<void(const CallAnswer&)>;

    // Main thread: runs `call` in a later frame unless the connector is gone by then.
    void post(std::function<void()> call);
    // Why a call cannot be made now (not initialised, not logged in), empty when it can.
    std::string notReady() const;
    // Runs `request` on the IO thread among the calls waiting their turn; `onIo` runs there.
    void send(web::FetchRequest request, web::WebFetch::Completion onIo);
    // A graph call with the current login; `answered` runs on the main thread.
    void callGraph(const std::string& query, GraphMethod method, const social::FormPairs& form,
                   Answered answered);
    void loggedIn(const social::LoginOutcome& outcome,
                  const std::function<void(const SocialLoginResult&)>& done);
    std::int64_t now() const;

    engine::App& app_;
    SocialNetworkSettings settings_;
    social::ProviderSetup provider_;
    std::string keptAs_;
    // Main thread only.
    bool initialised_ = false;
    bool loggingIn_ = false;
    std::optional<social::KeptLogin> login_;
    OnGameShown onGameShown_;
    engine::Lifetime lifetime_;
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    // IO thread only.
    web::FetchQueue calls_{kAtOnce, kMaxWaiting};
    // Declared last: started once everything it uses exists.
    std::thread thread_;
};
