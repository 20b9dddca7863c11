#pragma once

#include "server/http/http_server.h"
#include "social_network/provider_site.h"
#include "social_network/provider_store.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace social_network {

struct ProviderServiceOptions {
    // Where to listen, the certificate (null: plain) and the other server settings.
    backend::web::HttpServerOptions server;
    // The site's settings; an empty publicUrl becomes the address listened on.
    SiteOptions site;
    // Adds the demo people when missing.
    bool demo = false;
};

// The provider serving on an address: its store on a data folder, its site, its HTTP server.
// Runs on the server's own threads until stopped or destroyed.
class ProviderService {
  public:
    using Started = std::variant<std::unique_ptr<ProviderService>, std::string>;

    // The service on `data` (made when missing), or what kept it from starting.
    static Started start(const std::filesystem::path& data, ProviderServiceOptions options);

    ProviderService(const ProviderService&) = delete;
    ProviderService& operator=(const ProviderService&) = delete;
    ~ProviderService();

    // The address served, with the actual port when 0 was asked.
    const boost::asio::ip::tcp::endpoint& endpoint() const { return server_->endpoint(); }
    // Where players reach the provider ("http://127.0.0.1:7360").
    const std::string& publicUrl() const { return publicUrl_; }
    ProviderSite& site() { return *site_; }

    // Answers the requests in hand and stops serving.
    void stop();

  private:
    ProviderService() = default;

    std::unique_ptr<ProviderStore> store_;
    // The site needs the address players reach, known only once listening (port 0); until it
    // is made a request is told to come back.
    std::atomic<ProviderSite*> ready_{nullptr};
    std::optional<backend::web::HttpServer> server_;
    std::unique_ptr<ProviderSite> site_;
    std::string publicUrl_;
};

} // namespace social_network
