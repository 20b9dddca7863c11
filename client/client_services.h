#pragma once

#include "embedded/embedded_services.h"
#include "platform/social/http_social_network.h"

#include "engine/app.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace client {

// Where a ludo-server listens, and whether it is reached over TLS.
struct ServerAddress {
    std::string host;
    std::uint16_t port = 0;
    bool secure = false;
};

// "https://HOST:PORT" (TLS), or "http://HOST:PORT" and a bare "HOST:PORT" (both plain), where
// HOST is a name, an IPv4 address or a bracketed IPv6 address and PORT 1 to 65535; or why the
// text is not one. Plain is for this computer only (127.0.0.0/8, ::1, localhost): anything
// else on the way could read or change what the game sends, passwords included.
std::variant<ServerAddress, std::string> parseServerAddress(std::string_view text);

// The outside services of the game's App: the player backend, the room service and the chat
// service, with the device's credential store and picture loader. Either inside this process,
// serving from a data folder (the embedded default), or those of a ludo-server. Must outlive the
// App.
class ClientServices {
  public:
    using Opened = std::variant<std::unique_ptr<ClientServices>, std::string>;

    // Starts the services in this process on `dataDir` and gives them to `app`, with the social
    // network inside the game reached as `social` says (its browser; the address is its own).
    static Opened embedded(engine::App& app, const std::filesystem::path& dataDir,
                           const std::optional<SocialNetworkSettings>& social = {});
    // Gives `app` the clients of the ludo-server at `server`, once it answers at all and, with
    // TLS, shows a certificate that passes the checks. `extraAuthorities` (a PEM file) is
    // trusted besides the system's certificate authorities. With `social`, the game signs in
    // with that social network too (the server checks its tokens there).
    static Opened remote(engine::App& app, const ServerAddress& server,
                         const std::optional<std::filesystem::path>& extraAuthorities = {},
                         const std::optional<SocialNetworkSettings>& social = {});

    ClientServices(const ClientServices&) = delete;
    ClientServices& operator=(const ClientServices&) = delete;

  private:
    ClientServices() = default;
    // The credential store and the picture loader, which do not depend on where the services
    // run.
    static void provideDeviceServices(engine::App& app,
                                      const std::optional<std::filesystem::path>& extraAuthorities);

    std::unique_ptr<EmbeddedServices> embedded_; // empty with a ludo-server
};

} // namespace client
