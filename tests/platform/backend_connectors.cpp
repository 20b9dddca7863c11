/*
 * Opens a backend service on its own data folder and, for the HTTP variant, puts a server in front
 * of it that logs into memory; a failed open throws from the constructor.
 */
#include "tests/platform/backend_connectors.h"

#include "server/http/router.h"

#include <stdexcept>
#include <variant>

namespace platform_tests {

ServiceOnDisk::ServiceOnDisk() {
    backend::ServiceOptions options;
    options.backend.fastPasswordHashing = true;
    options.backend.socialTokenCheck = social_;
    auto opened = backend::BackendService::open(dataDir_, kTitle, std::move(options));
    if (const auto* problem = std::get_if<std::string>(&opened))
        throw std::runtime_error("the backend service did not open: " + *problem);
    service_ = std::move(std::get<std::unique_ptr<backend::BackendService>>(opened));
}

HttpConnector::HttpConnector(backend::web::HttpServerOptions options) {
    options.endpoint = {boost::asio::ip::make_address_v4("127.0.0.1"), 0};
    // server_ is the last member, so it is destroyed before the mutex and log used here.
    options.log = [this](backend::web::LogLevel, const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    };
    // The options are moved inside make_unique, after backendHandlers has read options.log.
    server_ = std::make_unique<backend::web::HttpServer>(
        backend::web::backendHandlers(service_.backend(), options.log), std::move(options));
}

std::vector<std::string> HttpConnector::logLines() const {
    std::lock_guard lock(logMutex_);
    return log_;
}

} // namespace platform_tests
