#pragma once

#include "server/http/messages.h"
#include "server/http/server_log.h"
#include "social_network/authorization_server.h"
#include "social_network/graph_api.h"
#include "social_network/people.h"
#include "social_network/provider_store.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// The provider over HTTP: its web pages for people, the OAuth endpoints and the graph. Turns a
// whole request into its answer; knows nothing of sockets. Safe from several threads.
namespace social_network {

struct SiteOptions {
    ClientRegistration client;
    PeopleLimits people;
    GrantLifetimes lifetimes;
    // Where the provider is reached, for the addresses it hands out.
    std::string publicUrl;
    // Over TLS cookies are Secure.
    bool secure = false;
    backend::web::ServerLog log;
    std::function<std::int64_t()> nowMs; // empty: the system clock
};

class ProviderSite {
  public:
    // `store` must outlive the site.
    ProviderSite(ProviderStore& store, SiteOptions options);

    // Never throws: a failure inside is a 500 whose cause goes to the log only.
    backend::web::Response handle(const backend::web::Request& request, const std::string& address);

    People& people() { return people_; }
    // The grant of an access token while it is live, for a backend in the same process.
    std::optional<Grant> liveToken(std::string_view token) {
        return authorization_.liveToken(token, now());
    }

  private:
    struct Call;
    backend::web::Response route(Call& call);
    backend::web::Response signUpPage(Call& call);
    backend::web::Response logInPage(Call& call);
    backend::web::Response logOut(Call& call);
    backend::web::Response homePage(Call& call);
    backend::web::Response befriend(Call& call);
    backend::web::Response authorize(Call& call);
    backend::web::Response graph(Call& call);
    backend::web::Response picture(Call& call);
    backend::web::Response discovery() const;

    std::int64_t now() const;
    // Expired sessions, codes and tokens leave the database every few minutes, on whichever
    // request comes then.
    void purgeNowAndThen();
    // Before logging in, a form's CSRF token is also in a cookie of its own (double submit):
    // the one the browser holds, or a new one.
    static std::string formToken(std::optional<std::string_view> cookie);
    backend::web::Response withFormCookie(backend::web::Response page,
                                          const std::string& csrf) const;
    std::string sessionCookie(const std::string& value, bool clear = false) const;

    ProviderStore& store_;
    SiteOptions options_;
    People people_;
    AuthorizationServer authorization_;
    GraphApi graph_;
    std::atomic<std::int64_t> lastPurgeMs_{0};
};

// The answer to a request the HTTP layer refused before reading it whole.
backend::web::Response siteRefusal(boost::beast::http::status status, std::string_view message);

} // namespace social_network
