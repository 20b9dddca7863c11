#pragma once

#include "server/http/http_server.h"
#include "social_network/provider_site.h"
#include "social_network/provider_store.h"
#include "tests/support/temp_dir.h"
#include "transport/server_tls.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace social_check_tests {

inline const std::string kClientId = "ludo-zorvi";
// Form-encoding and Basic must carry any secret whole.
inline const std::string kClientSecret = "s3cr:t +%/\xC3\xA9";

// The real provider's site on 127.0.0.1 with a port of the system's choice, plain or TLS, on a
// clock the test moves; tokens are minted straight into its store, as its token endpoint would.
class ProviderOnLoopback {
  public:
    explicit ProviderOnLoopback(std::shared_ptr<transport::ServerTls> tls = {});

    std::string url() const;
    std::int64_t nowSeconds() const { return nowMs_.load() / 1000; }
    void advance(std::chrono::seconds by) { nowMs_ += by.count() * 1000; }
    void stop();

    // A person of the provider; their id is what the backend binds.
    std::int64_t addPerson(const std::string& name);
    // A fresh access token of `person`, issued to `client` with `scopes`.
    std::string mint(std::int64_t person, const std::string& client = kClientId,
                     const std::string& scopes = "public_profile email",
                     std::chrono::seconds lifetime = std::chrono::hours(2));

  private:
    testing_support::TempDir folder_;
    std::atomic<std::int64_t> nowMs_{1'700'000'000'000};
    bool secure_;
    std::unique_ptr<social_network::ProviderStore> store_;
    std::optional<social_network::ProviderSite> site_;
    std::optional<backend::web::HttpServer> server_;
};

} // namespace social_check_tests
