// ludo-social: the social network the game signs in with, on one data folder.
#include "client_secret.h"
#include "social_flags.h"

#include "server/backend/secrets.h"
#include "server/http/http_server.h"
#include "server/http/server_log.h"
#include "social_network/demo_people.h"
#include "social_network/oauth_checks.h"
#include "social_network/provider_site.h"
#include "transport/server_tls.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <pthread.h>
#include <stdexcept>

namespace {

using backend::web::LogLevel;
namespace http = boost::beast::http;

[[noreturn]] void failWith(const std::string& problem) {
    std::cerr << "ludo-social: " << problem << '\n';
    std::exit(1);
}

std::shared_ptr<transport::ServerTls> loadCertificate(const SocialFlags& flags) {
    if (!flags.tlsCertificate)
        return nullptr;
    auto loaded = transport::ServerTls::load(*flags.tlsCertificate, *flags.tlsKey);
    if (const auto* problem = std::get_if<std::string>(&loaded))
        failWith(*problem);
    return std::move(std::get<std::unique_ptr<transport::ServerTls>>(loaded));
}

} // namespace

int main(int argc, char** argv) {
    const SocialParsed parsed = parseSocialFlags(argc, argv);
    if (std::holds_alternative<flag_table::HelpAsked>(parsed)) {
        std::cout << kSocialUsage;
        return 0;
    }
    if (const auto* problem = std::get_if<std::string>(&parsed))
        flag_table::exitRefusing("ludo-social", *problem);
    const SocialFlags& flags = std::get<SocialFlags>(parsed);
    if (!backend::secrets::initialise())
        failWith("libsodium could not start: the system has no usable random source");
    const std::shared_ptr<transport::ServerTls> tls = loadCertificate(flags);

    // Taken by sigwait below; blocked before any thread starts, so that no IO thread gets them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    auto opened = social_network::ProviderStore::open(flags.data);
    if (const auto* problem = std::get_if<std::string>(&opened))
        failWith(*problem);
    social_network::ProviderStore& store =
        *std::get<std::unique_ptr<social_network::ProviderStore>>(opened);

    social_network::SiteOptions options;
    try {
        const std::string secret = loadClientSecret(
            flags.clientSecretFile.value_or(flags.data / "client-secret"), !flags.clientSecretFile);
        options.client = {flags.clientId, social_network::oauth::secretDigest(secret)};
    } catch (const std::runtime_error& failure) {
        failWith(failure.what());
    }
    options.secure = tls != nullptr;
    options.log = backend::web::writeToStandardError;

    // The site needs the address players reach, known once listening (port 0); until then a
    // request is told to come back.
    std::atomic<social_network::ProviderSite*> ready{nullptr};
    backend::web::HttpHandlers handlers{
        [&ready](const backend::web::Request& request, const std::string& address) {
            if (social_network::ProviderSite* site = ready.load())
                return site->handle(request, address);
            return social_network::siteRefusal(http::status::service_unavailable,
                                               "The social network is starting: try again.");
        },
        social_network::siteRefusal};
    backend::web::HttpServerOptions serverOptions;
    serverOptions.endpoint = flags.listen;
    serverOptions.log = backend::web::writeToStandardError;
    serverOptions.tls = tls;
    serverOptions.serverName = "ludo-social";
    std::optional<backend::web::HttpServer> server;
    try {
        server.emplace(std::move(handlers), serverOptions);
    } catch (const std::runtime_error& failure) {
        failWith(failure.what());
    }
    const std::string listening = backend::web::endpointText(server->endpoint());
    options.publicUrl = flags.publicUrl.value_or((tls ? "https://" : "http://") + listening);
    social_network::ProviderSite site(store, std::move(options));
    if (flags.demo) {
        try {
            social_network::addDemoPeople(site.people(), store);
        } catch (const std::runtime_error& failure) {
            server->stop();
            failWith(failure.what());
        }
    }
    ready.store(&site);
    std::cout << "ludo-social listening on " << listening << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    backend::web::writeToStandardError(
        LogLevel::Info, std::string("stopping on ") + (received == SIGTERM ? "SIGTERM" : "SIGINT"));
    server->stop();
    backend::web::writeToStandardError(LogLevel::Info, "stopped");
    return 0;
}
