// ludo-social: the social network the game signs in with, on one data folder.
#include "client_secret.h"
#include "social_flags.h"

#include "server/backend/secrets.h"
#include "server/http/server_log.h"
#include "social_network/oauth_checks.h"
#include "social_network/provider_service.h"
#include "transport/server_tls.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <stdexcept>

namespace {

using backend::web::LogLevel;
// For failures after the arguments were accepted, with exit status 1; a bad argument goes to
// flag_table::exitRefusing instead. Being [[noreturn]], it lets callers use a result right after
// the check.
[[noreturn]] void failWith(const std::string& problem) {
    std::cerr << "ludo-social: " << problem << '\n';
    std::exit(1);
}

// A null result means plain HTTP. The key is read without a test of its own because
// parseSocialFlags accepts the certificate and the key only as a pair.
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
    // Comes before the secret is loaded or made, so a system without a random source ends here,
    // with nothing written.
    if (!backend::secrets::initialise())
        failWith("libsodium could not start: the system has no usable random source");
    const std::shared_ptr<transport::ServerTls> tls = loadCertificate(flags);

    // Taken by sigwait below; blocked before any thread starts, so that no IO thread gets them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A stop signal that arrives during start-up stays pending and is taken by sigwait once the
    // service runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The default client secret is kept in the data folder, made here when missing.
    std::error_code folderError;
    // A folder that already exists is no error. This has to come before loadClientSecret, which
    // creates a file but not the folder around it.
    std::filesystem::create_directories(flags.data, folderError);
    if (folderError)
        failWith("cannot make the data folder " + flags.data.string() + ": " +
                 folderError.message());
    social_network::ProviderServiceOptions options;
    try {
        // The secret is made only at the default place. A file named with --client-secret-file
        // must already exist, so a mistyped path is reported and not filled with a new secret.
        const std::string secret = loadClientSecret(
            flags.clientSecretFile.value_or(flags.data / "client-secret"), !flags.clientSecretFile);
        // Only the digest goes into the options; the secret's own text ends with this block.
        options.site.client = {flags.clientId, social_network::oauth::secretDigest(secret)};
    } catch (const std::runtime_error& failure) {
        failWith(failure.what());
    }
    options.site.publicUrl = flags.publicUrl.value_or("");
    options.site.log = backend::web::writeToStandardError;
    options.server.endpoint = flags.listen;
    options.server.log = backend::web::writeToStandardError;
    options.server.tls = tls;
    options.server.serverName = "ludo-social";
    options.demo = flags.demo;
    auto started = social_network::ProviderService::start(flags.data, std::move(options));
    if (const auto* problem = std::get_if<std::string>(&started))
        failWith(*problem);
    social_network::ProviderService& service =
        *std::get<std::unique_ptr<social_network::ProviderService>>(started);
    // Asked of the running service and not taken from the flags, because with port 0 the system
    // chooses the port. std::endl flushes the line, so a program reading it through a pipe sees it
    // at once.
    const std::string listening = backend::web::endpointText(service.endpoint());
    std::cout << "ludo-social listening on " << listening << std::endl;

    int received = 0;
    // The main thread sleeps here until SIGINT or SIGTERM.
    sigwait(&signals, &received);
    backend::web::writeToStandardError(
        LogLevel::Info, std::string("stopping on ") + (received == SIGTERM ? "SIGTERM" : "SIGINT"));
    service.stop();
    backend::web::writeToStandardError(LogLevel::Info, "stopped");
    return 0;
}
