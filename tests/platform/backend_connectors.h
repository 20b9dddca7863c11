#pragma once

#include "platform/backend/http_backend_client.h"
#include "platform/backend/in_process_backend_client.h"
#include "server/backend/backend_service.h"
#include "server/http/http_server.h"
#include "tests/support/fake_social_token_check.h"
#include "tests/support/temp_dir.h"

#include "engine/app.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform_tests {

inline const std::string kTitle = "4A7E1";

// The backend service on a fresh data folder, with cheap password hashing and a social network
// whose tokens the test grants.
class ServiceOnDisk {
  public:
    ServiceOnDisk();
    backend::Backend& backend() { return service_->backend(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    testing_support::FakeSocialTokenCheck& social() { return *social_; }

  private:
    testing_support::TempDir dir_;
    std::shared_ptr<testing_support::FakeSocialTokenCheck> social_ =
        std::make_shared<testing_support::FakeSocialTokenCheck>();
    std::filesystem::path dataDir_ = dir_.path() / "data";
    std::unique_ptr<backend::BackendService> service_;
};

// The service reached in-process.
class InProcessConnector {
  public:
    std::shared_ptr<BackendClient> connect(engine::App& app) {
        return std::make_shared<InProcessBackendClient>(app, service_.backend(), kTitle);
    }
    ServiceOnDisk& service() { return service_; }

  private:
    ServiceOnDisk service_;
};

// The service behind an HTTP server on 127.0.0.1 with a port of the system's choice, its log
// kept for the tests to read.
class HttpConnector {
  public:
    explicit HttpConnector(backend::web::HttpServerOptions options = {});

    std::shared_ptr<BackendClient> connect(engine::App& app,
                                           HttpBackendClient::Timeouts timeouts = {}) {
        return std::make_shared<HttpBackendClient>(app, ServerEndpoint{"127.0.0.1", port()}, kTitle,
                                                   timeouts);
    }
    ServiceOnDisk& service() { return service_; }
    backend::web::HttpServer& server() { return *server_; }
    std::uint16_t port() const { return server_->endpoint().port(); }
    std::vector<std::string> logLines() const;

  private:
    ServiceOnDisk service_;
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
    std::unique_ptr<backend::web::HttpServer> server_;
};

} // namespace platform_tests
