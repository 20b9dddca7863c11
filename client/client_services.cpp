/*
 * Parses a server address and fills the App with the services the game talks to, either from a
 * backend inside this process or as network clients of a ludo-server. A remote address passes
 * through three steps in order: a TLS context is made if the address is secure, a short-lived
 * connection probes the server, and then the clients are registered, so a refused server leaves
 * none of them in the App. Both ways of opening finish with the device services and hand back an
 * expected failure as text for the player.
 */
#include "client/client_services.h"

#include "engine/log.h"

#include "core/static_strings.h"
#include "online/room_event_stream.h"
#include "platform/backend/http_backend_client.h"
#include "platform/image/http_image_loader.h"
#include "platform/realtime/ws_chat_client.h"
#include "platform/realtime/ws_room_client.h"
#include "platform/secret/open_credential_store.h"
#include "platform/server_endpoint.h"

#include "transport/client_tls.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <charconv>
#include <chrono>
#include <stdexcept>

namespace client {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;

constexpr std::size_t kMaxAddressLength = 300;
constexpr std::size_t kMaxHostLength = 253;
// Given afresh to the name lookup, the connect and the handshake, so a probe can take about 15
// seconds in all before it gives up.
constexpr auto kReachTimeout = std::chrono::seconds(5);

// Whether `host` names this computer beyond doubt: "localhost", 127.0.0.0/8 or ::1 (also as an
// IPv4-mapped IPv6 address). Any other name could resolve to another computer.
bool isLoopback(std::string_view host) {
    // Accepted by its spelling in any letter case, without a lookup.
    if (boost::algorithm::iequals(host, "localhost"))
        return true;
    // make_address only reads numeric addresses and never resolves a name, so a host name ends
    // here as an error code and counts as another computer.
    boost::system::error_code notAddress;
    const asio::ip::address address = asio::ip::make_address(std::string(host), notAddress);
    if (notAddress)
        return false;
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).is_loopback();
    return address.is_loopback();
}

std::string addressOf(const ServerAddress& server) {
    return ServerEndpoint(server.host, server.port).address();
}

std::string nothingAnswersAt(const ServerAddress& server, const boost::system::error_code& error) {
    return "Nothing answers at " + addressOf(server) + " (" + error.message() +
           "). Start ludo-server there, or check the address.";
}

// Why the game cannot use `server` (nothing when it can): nothing answers within the timeout,
// or, with `tls`, its certificate fails the checks. Found at start, either would otherwise
// leave the game on its loading screen with a failed sign-in.
std::optional<std::string> refusedAtStart(const ServerAddress& server,
                                          const std::shared_ptr<transport::TlsContext>& tls) {
    // A private context makes the probe synchronous: the handlers run inside io.run() below, which
    // returns before the locals they capture by reference are destroyed.
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    // The stream's own expiry covers connecting and the handshake but not the name lookup, so the
    // lookup gets a separate timer.
    asio::steady_timer resolving(io, kReachTimeout);
    transport::Stream stream = transport::clientStream(beast::tcp_stream(io), tls, server.host);
    // Starts out as a timeout and is cleared only once the handshake handler runs, so a path that
    // stops early without setting a reason still refuses the server.
    std::optional<std::string> refusal = nothingAnswersAt(server, asio::error::timed_out);
    resolver.async_resolve(
        server.host, std::to_string(server.port),
        [&](boost::system::error_code error, const asio::ip::tcp::resolver::results_type& found) {
            // Ends the timer's wait at once; otherwise io.run() would stay until the five seconds
            // were over even after a quick answer.
            resolving.cancel();
            if (error) {
                // Cancelled by the timer: the timeout stands as the reason.
                if (error != asio::error::operation_aborted)
                    refusal = nothingAnswersAt(server, error);
                return;
            }
            stream.tcp().expires_after(kReachTimeout);
            stream.tcp().async_connect(
                found, [&](boost::system::error_code connectError, const asio::ip::tcp::endpoint&) {
                    if (connectError) {
                        // Beast reports an expired stream with an error code of its own. Mapping
                        // it to Asio's gives the player the same wording as a lookup that timed
                        // out.
                        refusal = nothingAnswersAt(server, connectError == beast::error::timeout
                                                               ? asio::error::timed_out
                                                               : connectError);
                        return;
                    }
                    // The expiry is a fixed point in time set before the connect, so without a new
                    // one the handshake would get only what the connect left over.
                    stream.tcp().expires_after(kReachTimeout);
                    stream.async_handshake(
                        asio::ssl::stream_base::client, [&](boost::system::error_code shaken) {
                            // Something has answered by now, so the timeout text no longer
                            // applies; a failed handshake puts its own reason in its place.
                            refusal.reset();
                            if (shaken)
                                refusal = transport::handshakeFailure(
                                    *stream.tls(), shaken, "the server at " + addressOf(server));
                            // The connection served only the probe; the clients are later built
                            // from the endpoint, not from this stream.
                            stream.close();
                        });
                });
        });
    // A cancelled timer arrives here with an error and must leave the resolver alone. On a real
    // expiry the lookup is cancelled and ends with operation_aborted, which keeps the timeout
    // text.
    resolving.async_wait([&](boost::system::error_code error) {
        if (!error)
            resolver.cancel();
    });
    io.run();
    return refusal;
}

} // namespace

std::variant<ServerAddress, std::string> parseServerAddress(std::string_view text) {
    if (text.size() > kMaxAddressLength)
        return std::string("a server address is at most 300 characters long");
    bool secure = false;
    // Without a scheme, secure stays false, so a bare HOST:PORT is treated like http.
    if (const auto scheme = text.find("://"); scheme != std::string_view::npos) {
        const std::string_view name = text.substr(0, scheme);
        if (boost::algorithm::iequals(name, "https"))
            secure = true;
        else if (!boost::algorithm::iequals(name, "http"))
            return std::string("a server address starts with https:// (or http:// for a server "
                               "on this computer), for example https://example.com:7350");
        text.remove_prefix(scheme + 3);
    }
    // The last colon is the one before the port, since an IPv6 host holds colons itself. A colon
    // at position 0 means the host is empty.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::string("a server is given as https://HOST:PORT, for example "
                           "https://example.com:7350 (or 127.0.0.1:7350 on this computer)");
    std::string_view host = text.substr(0, colon);
    // The brackets only set the host apart from the port; isLoopback needs the bare address, as
    // make_address does not read the bracketed form.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.size() > kMaxHostLength)
        return std::string("the server's host name is longer than 253 characters");
    // Refuses blanks, control characters and everything outside printable ASCII. The slash and the
    // at sign catch a path or a user name placed before the port, as in "example.com/x:7350".
    for (const char c : host)
        if (c <= ' ' || c == '/' || c == '@' || static_cast<unsigned char>(c) > 126)
            return std::string("the server's host holds a character a host name cannot have");
    const std::string_view portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] =
        std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars stops at the first character that is not a digit without calling it an error, so
    // "7350/" is caught only by comparing the end. A value such as 70000 fits an unsigned and is
    // caught by the range, which also lets the cast to 16 bits below keep the value.
    if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() ||
        port < 1 || port > 65535)
        return std::string("the server's port must be a number from 1 to 65535");
    // Anyone between the game and another computer could read the password or change the game.
    if (!secure && !isLoopback(host))
        return "a server on another computer is reached over TLS only: give https://" +
               std::string(text) +
               " (plain http:// or a bare HOST:PORT is for this computer: localhost, "
               "127.0.0.1, ::1)";
    return ServerAddress{std::string(host), static_cast<std::uint16_t>(port), secure};
}

void ClientServices::provideDeviceServices(
    engine::App& app, const std::optional<std::filesystem::path>& extraAuthorities) {
    app.provide<CredentialStore>(
        std::shared_ptr<CredentialStore>(openCredentialStore(app.log()).release()));
    // Pictures come from wherever their players' social network keeps them, trusted as the
    // game server is; without a TLS set-up only plain addresses can be fetched.
    auto tls = transport::makeClientTls(extraAuthorities);
    if (const auto* problem = std::get_if<std::string>(&tls))
        app.log().warning("Pictures at https addresses cannot be shown: " + *problem +
                          ". Check the certificate authorities given to the game.");
    // When the set-up failed this is null, and the loader is still registered, with a null
    // context.
    const auto* context = std::get_if<std::shared_ptr<transport::TlsContext>>(&tls);
    app.provide<ImageLoader>(std::make_shared<HttpImageLoader>(app, context ? *context : nullptr));
}

ClientServices::Opened ClientServices::embedded(engine::App& app,
                                                const std::filesystem::path& dataDir) {
    auto opened = EmbeddedServices::open(dataDir);
    if (auto* problem = std::get_if<std::string>(&opened))
        return *problem;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ClientServices> services(new ClientServices());
    services->embedded_ = std::move(std::get<std::unique_ptr<EmbeddedServices>>(opened));
    // A problem with the social network does not stop the start: it is logged and the other
    // services are still provided.
    if (const std::string& problem = services->embedded_->socialNetworkProblem();
        !problem.empty()) {
        // The static log call takes no App, so this one is made current for as long as the warning
        // needs it.
        const engine::App::Scope current(app);
        engine::Debug::LogWarning(problem);
    }
    services->embedded_->provideTo(app);
    services->embedded_->tickOn(app);
    provideDeviceServices(app, std::nullopt);
    return services;
}

ClientServices::Opened
ClientServices::remote(engine::App& app, const ServerAddress& server,
                       const std::optional<std::filesystem::path>& extraAuthorities) {
    std::shared_ptr<transport::TlsContext> tls;
    if (server.secure) {
        auto made = transport::makeClientTls(extraAuthorities);
        if (const auto* problem = std::get_if<std::string>(&made))
            return "The game cannot check the server's certificate: " + *problem;
        tls = std::get<std::shared_ptr<transport::TlsContext>>(made);
    }
    // Boost's system_error derives from std::runtime_error, so a throwing Asio call in the probe
    // also ends as a message instead of leaving this function.
    try {
        if (const auto refusal = refusedAtStart(server, tls))
            return *refusal;
    } catch (const std::runtime_error& refused) {
        return "The game cannot reach " + addressOf(server) + " over TLS: " + refused.what() +
               ". Check the server address.";
    }
    // The backend, room and chat clients get the same endpoint and with it the same TLS context,
    // which is null for a plain address.
    const ServerEndpoint endpoint{server.host, server.port, tls};
    app.provide<BackendClient>(std::make_shared<HttpBackendClient>(
        app, endpoint, std::string(StaticStrings::PlayFabTitleID)));
    // Kept in a variable because the same object is both the App's RoomClient and the source
    // attached to the event stream.
    auto room = std::make_shared<WsRoomClient>(app, endpoint);
    app.provide<RoomClient>(room);
    app.single<RoomEventStream>().attach(*room);
    app.provide<ChatClient>(std::make_shared<WsChatClient>(endpoint));
    provideDeviceServices(app, extraAuthorities);
    // embedded_ stays empty here.
    return std::unique_ptr<ClientServices>(new ClientServices());
}

} // namespace client
