#include "client/client_services.h"

#include "core/static_strings.h"
#include "online/room_event_stream.h"
#include "platform/backend/http_backend_client.h"
#include "platform/realtime/ws_chat_client.h"
#include "platform/realtime/ws_room_client.h"
#include "platform/secret/open_credential_store.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <charconv>
#include <chrono>

namespace client {

namespace {

constexpr std::size_t kMaxHostLength = 253;
constexpr auto kReachTimeout = std::chrono::seconds(5);

// Why nothing answers at `server` within the timeout (empty when something does): the game
// would otherwise sit on its loading screen with a failed sign-in.
std::string unreachable(const ServerAddress& server) {
    namespace asio = boost::asio;
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    asio::ip::tcp::socket socket(io);
    asio::steady_timer deadline(io, kReachTimeout);
    boost::system::error_code failure = asio::error::timed_out;
    resolver.async_resolve(server.host, std::to_string(server.port),
                           [&](boost::system::error_code error, const auto& endpoints) {
                               if (error) {
                                   failure = error;
                                   deadline.cancel();
                                   return;
                               }
                               asio::async_connect(
                                   socket, endpoints,
                                   [&](boost::system::error_code connectError, const auto&) {
                                       failure = connectError;
                                       deadline.cancel();
                                   });
                           });
    deadline.async_wait([&](boost::system::error_code error) {
        if (!error) {
            resolver.cancel();
            socket.close();
        }
    });
    io.run();
    return failure ? failure.message() : std::string();
}

} // namespace

std::variant<ServerAddress, std::string> parseServerAddress(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::string("a server is given as HOST:PORT, for example 127.0.0.1:7350");
    std::string_view host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.size() > kMaxHostLength)
        return std::string("the server's host name is longer than 253 characters");
    for (const char c : host)
        if (c <= ' ' || c == '/' || c == '@' || static_cast<unsigned char>(c) > 126)
            return std::string("the server's host holds a character a host name cannot have");
    const std::string_view portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] =
        std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() ||
        port < 1 || port > 65535)
        return std::string("the server's port must be a number from 1 to 65535");
    return ServerAddress{std::string(host), static_cast<std::uint16_t>(port)};
}

void ClientServices::provideCredentialStore(engine::App& app) {
    app.provide<CredentialStore>(
        std::shared_ptr<CredentialStore>(openCredentialStore(app.log()).release()));
}

ClientServices::Opened ClientServices::embedded(engine::App& app,
                                                const std::filesystem::path& dataDir) {
    auto opened = EmbeddedServices::open(dataDir);
    if (auto* problem = std::get_if<std::string>(&opened))
        return *problem;
    std::unique_ptr<ClientServices> services(new ClientServices());
    services->embedded_ = std::move(std::get<std::unique_ptr<EmbeddedServices>>(opened));
    services->embedded_->provideTo(app);
    services->embedded_->tickOn(app);
    provideCredentialStore(app);
    return services;
}

ClientServices::Opened ClientServices::remote(engine::App& app, const ServerAddress& server) {
    if (const std::string problem = unreachable(server); !problem.empty())
        return "Nothing answers at " + server.host + ":" + std::to_string(server.port) + " (" +
               problem + "). Start ludo-server there, or check the address.";
    app.provide<BackendClient>(std::make_shared<HttpBackendClient>(
        app, server.host, server.port, std::string(StaticStrings::PlayFabTitleID)));
    auto room = std::make_shared<WsRoomClient>(app, server.host, server.port);
    app.provide<RoomClient>(room);
    app.single<RoomEventStream>().attach(*room);
    app.provide<ChatClient>(std::make_shared<WsChatClient>(server.host, server.port));
    provideCredentialStore(app);
    return std::unique_ptr<ClientServices>(new ClientServices());
}

} // namespace client
