/*
 * Runs the provider's own site inside the test process: a store in a temporary folder, the site on
 * top of it, and an HTTP server that passes requests to the site. The constructor builds them in
 * that order because each needs the one before. People and tokens go straight into the store, past
 * the site, while the code under test meets them only through HTTP. Store entries and site share
 * one clock.
 */
#include "tests/social_check/provider_on_loopback.h"

#include "server/backend/secrets.h"
#include "server/http/server_log.h"
#include "social_network/oauth_checks.h"

#include <stdexcept>
#include <variant>

namespace social_check_tests {

ProviderOnLoopback::ProviderOnLoopback(std::shared_ptr<transport::ServerTls> tls)
    : secure_(tls != nullptr) {
    backend::secrets::initialise();
    auto opened = social_network::ProviderStore::open(folder_.path());
    if (const auto* problem = std::get_if<std::string>(&opened))
        throw std::runtime_error(*problem);
    store_ = std::move(std::get<std::unique_ptr<social_network::ProviderStore>>(opened));
    social_network::SiteOptions options;
    options.client = {kClientId, social_network::oauth::secretDigest(kClientSecret)};
    options.publicUrl = "http://127.0.0.1";
    options.secure = secure_;
    // Read anew on each call, so advance() takes effect on a running site. The clock is atomic
    // because the server's thread may read it while the test moves it.
    options.nowMs = [this] { return nowMs_.load(); };
    site_.emplace(*store_, std::move(options));
    backend::web::HttpServerOptions serverOptions;
    serverOptions.endpoint = {boost::asio::ip::make_address_v4("127.0.0.1"), 0};
    serverOptions.threads = 1;
    serverOptions.tls = std::move(tls);
    server_.emplace(backend::web::HttpHandlers{[this](const backend::web::Request& request,
                                                      const std::string& address) {
                                                   return site_->handle(request, address);
                                               },
                                               social_network::siteRefusal},
                    serverOptions);
}

std::string ProviderOnLoopback::url() const {
    return (secure_ ? "https://" : "http://") + backend::web::endpointText(server_->endpoint());
}

void ProviderOnLoopback::stop() {
    if (server_)
        server_->stop();
}

std::int64_t ProviderOnLoopback::addPerson(const std::string& name) {
    const auto id = store_->addPerson(name, name + "@example.org", "hash", "png", nowMs_.load());
    if (!id)
        throw std::runtime_error("the provider already has " + name);
    return *id;
}

std::string ProviderOnLoopback::mint(std::int64_t person, const std::string& client,
                                     const std::string& scopes, std::chrono::seconds lifetime) {
    const std::string token = social_network::oauth::newSecretValue();
    // The store gets only the digest, so the returned text is the sole plain copy. The expiry is
    // in milliseconds: two hours add 7200 * 1000 = 7,200,000 to the present clock.
    store_->addToken(social_network::oauth::secretDigest(token),
                     social_network::Grant{person, client, scopes,
                                           nowMs_.load() + lifetime.count() * 1000, "", ""});
    return token;
}

} // namespace social_check_tests
