// ludo-server: the player backend over HTTP+JSON, and the room and chat services over
// WebSocket on the same address, on one data folder.

#include "server_flags.h"

#include "apps/flag_table.h"
#include "server/backend/backend_service.h"
#include "server/http/http_server.h"
#include "server/http/router.h"
#include "server/social/introspection_check.h"
#include "server/ws/realtime_service.h"
#include "transport/client_tls.h"
#include "transport/private_file.h"
#include "transport/server_tls.h"

#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using backend::web::LogLevel;

constexpr auto writeLog = backend::web::writeToStandardError;
using backend::web::endpointText;

// Fills this build's defaults into the help text. Each number is the length of its placeholder, 7
// for %TITLE% and 10 for %REALTIME%, and must change with it. Only the first occurrence is
// replaced, and a placeholder absent from kServerUsage makes find return npos, on which replace
// throws std::out_of_range.
std::string usage() {
    std::string text = kServerUsage;
    text.replace(text.find("%TITLE%"), 7, LUDO_DEFAULT_TITLE_ID);
    text.replace(text.find("%REALTIME%"), 10, LUDO_DEFAULT_REALTIME_APP_ID);
    text.replace(text.find("%CHAT%"), 6, LUDO_DEFAULT_CHAT_APP_ID);
    text.replace(text.find("%VERSION%"), 9, LUDO_DEFAULT_APP_VERSION);
    return text;
}

// Recovery mails asked for and not yet written; past that the answer is Busy.
constexpr std::size_t kMailsWaiting = 64;

// Clients that never answer the close of their WebSocket are not waited for beyond this.
constexpr std::chrono::seconds kRealtimeStopGrace{1};

// Sets up the room and chat services alike, apart from the application id clients name to reach
// them. The verifier keeps a reference to the backend, so the backend must outlive every service
// built from this configuration.
realtime::ws::RealtimeServiceConfig realtimeConfig(const backend::Backend& backend,
                                                   const ServerFlags& flags) {
    const realtime::TokenVerifier verify =
        [&backend](const std::string& token, const std::string& username, const std::string& app) {
            return backend.verifyRealtimeToken(token, username, app);
        };
    realtime::ws::RealtimeServiceConfig config;
    config.rooms.identity = {flags.realtimeApp, flags.appVersion, flags.realtimeApp};
    config.rooms.verifyToken = verify;
    // The first id is the chat's own, but the last one stays the realtime application: chat takes
    // the same tokens as the rooms, and those are issued for that id.
    config.chat.identity = {flags.chatApp, flags.appVersion, flags.realtimeApp};
    config.chat.verifyToken = verify;
    config.rooms.limits.heartbeatTimeout = std::chrono::seconds(flags.heartbeatSeconds);
    config.chat.limits.heartbeatTimeout = config.rooms.limits.heartbeatTimeout;
    config.maxConnectionsPerAddress = std::size_t(flags.maxConnectionsPerAddress);
    return config;
}

// Status 1 is for something that cannot be used at start, such as a certificate or a secret; a
// malformed command line exits 2 through exitRefusing.
[[noreturn]] void failWith(const std::string& problem) {
    std::cerr << "ludo-server: " << problem << '\n';
    std::exit(1);
}

// The certificate, or nothing when serving plain; exits with status 1 when it cannot be used.
std::shared_ptr<transport::ServerTls> loadCertificate(const std::optional<TlsFiles>& files) {
    if (!files)
        return nullptr;
    auto loaded = transport::ServerTls::load(files->certificate, files->key);
    if (const auto* problem = std::get_if<std::string>(&loaded))
        failWith(*problem);
    // The unique_ptr becomes a shared_ptr because main and the HTTP server's options both hold the
    // certificate, and a reload through main's pointer has to reach the same object.
    return std::move(std::get<std::unique_ptr<transport::ServerTls>>(loaded));
}

// The client's secret: the file's one line. Exits with status 1 when it cannot be used.
std::string readClientSecret(const std::filesystem::path& file) {
    constexpr std::size_t kMaxSecret = 256;
    auto read = transport::readPrivateFile(file, "The social network's client secret",
                                           "ask the social network for a new secret", 4096);
    if (const auto* problem = std::get_if<std::string>(&read))
        failWith(*problem);
    std::string secret = std::move(std::get<transport::PrivateFileText>(read).text);
    // Editors and echo end a file with a line break, which is not part of the secret: "abc\r\n"
    // becomes "abc". Only the end is trimmed, so a break inside the text is still found by the
    // check below.
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r'))
        secret.pop_back();
    // Refuses control characters, tabs included. Taking unsigned char matters: where char is
    // signed, the bytes of a UTF-8 letter would be negative, count as less than a space and be
    // refused.
    const bool oneLine = std::none_of(secret.begin(), secret.end(),
                                      [](unsigned char c) { return c < ' ' || c == 0x7f; });
    if (secret.empty() || secret.size() > kMaxSecret || !oneLine)
        failWith("The social network's client secret " + file.string() + " must be 1 to " +
                 std::to_string(kMaxSecret) + " characters on one line.");
    return secret;
}

// The check of social-network tokens at the provider; exits with status 1 when the secret or
// the authorities cannot be used.
std::shared_ptr<backend::SocialTokenCheck> socialCheck(const SocialSettings& social) {
    social_check::IntrospectionSettings settings;
    settings.provider = social.provider;
    settings.clientId = social.clientId;
    settings.clientSecret = readClientSecret(social.secretFile);
    // For a provider reached without TLS, settings.tls stays unset and the authorities file is not
    // read.
    if (social.provider.secure) {
        auto tls = transport::makeClientTls(social.authorities);
        if (const auto* problem = std::get_if<std::string>(&tls))
            failWith("--social-ca: " + *problem);
        settings.tls = std::get<std::shared_ptr<transport::TlsContext>>(std::move(tls));
    }
    writeLog(LogLevel::Info, "social sign-in: access tokens are checked at " +
                                 social.provider.text() + " as client " + social.clientId);
    return std::make_shared<social_check::IntrospectionCheck>(std::move(settings));
}

bool isLoopback(const boost::asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6())
            .is_loopback();
    return address.is_loopback();
}

// What the operator should know of the connection's security before the first client comes.
void logSecurity(const transport::ServerTls* tls, const boost::asio::ip::tcp::endpoint& endpoint) {
    if (tls)
        return writeLog(LogLevel::Info, "serving TLS with " + tls->describe());
    // Traffic to a loopback address stays on this machine, so the warning below would be noise.
    if (isLoopback(endpoint.address()))
        return;
    writeLog(LogLevel::Warning,
             "serving plain HTTP and WebSocket on " + endpointText(endpoint) +
                 ": what players send, passwords and session tickets included, crosses the "
                 "network readable by anyone on its way; serve TLS with --tls-cert FILE "
                 "--tls-key FILE");
}

// On SIGHUP: the renewed certificate for the connections made from now on.
void reloadCertificate(transport::ServerTls* tls) {
    if (!tls)
        return writeLog(LogLevel::Info, "SIGHUP: serving plain, there is no TLS certificate to "
                                        "load again (give --tls-cert and --tls-key)");
    // A failed reload is logged and the server goes on, since open connections and new ones can
    // still use the certificate loaded before.
    if (const std::optional<std::string> problem = tls->reload())
        return writeLog(LogLevel::Error, "kept the TLS certificate in use: " + *problem);
    writeLog(LogLevel::Info, "loaded the renewed TLS certificate: " + tls->describe());
}

// Asks the sessions to close, then looks every 5 ms until none is open or the grace of 1 second is
// over. It can therefore return with sessions still open. The sessions need running IO threads to
// finish their close, so this has to come before the HTTP server is stopped.
void stopRealtime(realtime::ws::RealtimeService& realtime) {
    realtime.stop();
    const auto deadline = std::chrono::steady_clock::now() + kRealtimeStopGrace;
    while (realtime.openSessions() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

// Starts the parts in the order they lean on each other: certificate, backend, realtime service,
// HTTP server. Then it waits for signals on this thread. Locals are destroyed in reverse, so the
// server goes before the realtime service it hands connections to, and that before its io_context
// and the backend that checks its tokens.
int main(int argc, char** argv) {
    ServerFlags defaults;
    defaults.title = LUDO_DEFAULT_TITLE_ID;
    defaults.realtimeApp = LUDO_DEFAULT_REALTIME_APP_ID;
    defaults.chatApp = LUDO_DEFAULT_CHAT_APP_ID;
    defaults.appVersion = LUDO_DEFAULT_APP_VERSION;
    const ParsedFlags parsed = parseServerFlags(argc, argv, defaults);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        std::cout << usage();
        return 0;
    }
    if (const auto* problem = std::get_if<std::string>(&parsed))
        flag_table::exitRefusing("ludo-server", *problem);
    // Refers into `parsed`, which lives as long as main does.
    const ServerFlags& flags = std::get<ServerFlags>(parsed);
    // Loaded before the data folder is opened, so that an unusable certificate ends the start
    // without touching the data.
    const std::shared_ptr<transport::ServerTls> tls = loadCertificate(flags.tls);

    // The stop and reload signals are taken by sigwait below; blocked before any thread
    // starts, so that no IO thread receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // A new thread inherits the mask of the one that creates it, so a thread started above this
    // line could still be killed by SIGTERM instead of leaving it to sigwait.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    backend::ServiceOptions serviceOptions;
    serviceOptions.log = [](const std::string& line) { writeLog(LogLevel::Error, line); };
    // Refers into serviceOptions, which is moved into open() below; the limits must all be set
    // before that.
    backend::Config& limits = serviceOptions.backend;
    limits.hashThreads = static_cast<std::size_t>(flags.hashThreads);
    // As many hashes may wait as can run: with 2 threads, 2 are worked on and 2 wait, and a fifth
    // request is answered Busy.
    limits.hashQueue = limits.hashThreads;
    limits.signInFailuresPerAccountAndAddress.attempts = flags.accountFailures;
    limits.signInFailuresPerAddress.attempts = flags.addressFailures;
    limits.newAccountsPerAddress.attempts = flags.newAccounts;
    limits.mailPool = std::make_shared<backend::WorkPool>(1, kMailsWaiting);
    if (flags.social)
        limits.socialTokenCheck = socialCheck(*flags.social);
    auto opened = backend::BackendService::open(flags.data, flags.title, std::move(serviceOptions));
    // Nothing has been started by main yet, so a plain return is enough here; once realtimeThread
    // runs, a failure has to stop and join it.
    if (const auto* problem = std::get_if<std::string>(&opened)) {
        std::cerr << "ludo-server: " << *problem << '\n';
        return 1;
    }
    backend::BackendService& service = *std::get<std::unique_ptr<backend::BackendService>>(opened);

    // The hubs' timer runs here; their connections run on the HTTP server's IO threads.
    boost::asio::io_context realtimeIo;
    // Shared, because the upgrade hook given to the HTTP server keeps its own hold on the service.
    const auto realtime = std::make_shared<realtime::ws::RealtimeService>(
        realtimeIo, realtimeConfig(service.backend(), flags));
    // Comes before the thread: run() returns as soon as its io_context has no work, so the hubs'
    // timer has to be waiting in it first.
    realtime->start();
    std::thread realtimeThread([&realtimeIo] { realtimeIo.run(); });

    backend::web::HttpServerOptions serverOptions;
    serverOptions.endpoint = flags.listen;
    serverOptions.threads = flags.threads;
    // The same number also went into realtimeConfig, and the two are counted apart: with 64, one
    // address may hold 64 HTTP and 64 WebSocket connections.
    serverOptions.maxConnectionsPerAddress = std::size_t(flags.maxConnectionsPerAddress);
    serverOptions.log = writeLog;
    serverOptions.upgrade = backend::web::UpgradeHook{
        realtime::ws::RealtimeService::serves,
        [realtime](transport::Stream&& stream, backend::web::Request request) {
            realtime->upgrade(std::move(stream), std::move(request));
        }};
    serverOptions.tls = tls;
    std::optional<backend::web::HttpServer> server;
    try {
        server.emplace(backend::web::backendHandlers(service.backend(), writeLog), serverOptions);
    } catch (const std::runtime_error& failure) {
        std::cerr << "ludo-server: " << failure.what() << '\n';
        // The realtime thread already runs. Without the stop its io_context would keep it busy and
        // join would wait on, and without the join the destructor of a joinable std::thread would
        // end the program with std::terminate.
        stopRealtime(*realtime);
        realtimeThread.join();
        return 1;
    }
    logSecurity(tls.get(), server->endpoint());
    // Takes the endpoint from the server, not from the flags, so that --listen with port 0 shows
    // the port the system chose. std::endl flushes, so a script reading through a pipe gets the
    // line at once.
    std::cout << "ludo-server listening on " << endpointText(server->endpoint()) << std::endl;

    int received = 0;
    // SIGHUP reloads and waits again; SIGINT or SIGTERM leaves the loop. Reloads run on this
    // thread, one after another.
    while (sigwait(&signals, &received) == 0 && received == SIGHUP)
        reloadCertificate(tls.get());
    writeLog(LogLevel::Info,
             std::string("stopping on ") + (received == SIGTERM ? "SIGTERM" : "SIGINT"));
    // The realtime connections run on the server's IO threads, which end only once every
    // connection has.
    stopRealtime(*realtime);
    server->stop();
    realtimeThread.join();
    writeLog(LogLevel::Info, "stopped");
    return 0;
}
