/*
 * Prepares the data folder, its secret and its database, builds the backend on them, and returns a
 * standard exception from any of these steps as text.
 */
#include "server/backend/backend_service.h"

#include "server/backend/secret_file.h"

#include <stdexcept>
#include <system_error>
#include <utility>

namespace backend {

namespace {

namespace fs = std::filesystem;

// Made owner-only when new; an existing folder keeps the permissions its operator gave it.
void makeDataFolder(const fs::path& dir) {
    std::error_code error;
    // True only if a folder was really made, so an existing one skips the permissions. Both calls
    // report into the same `error`, tested below.
    if (fs::create_directories(dir, error))
        fs::permissions(dir, fs::perms::owner_all, error);
    if (error || !fs::is_directory(dir))
        throw std::runtime_error("Cannot make the data folder " + dir.string() + ": " +
                                 (error ? error.message() : "something else has that name"));
}

} // namespace

BackendService::Opened BackendService::open(const fs::path& dataDir, const std::string& titleId,
                                            ServiceOptions options) {
    try {
        makeDataFolder(dataDir);
        makeDataFolder(dataDir / "outbox");
        // The three assignments below replace whatever the caller had put in those fields.
        Config config = std::move(options.backend);
        config.titleId = titleId;
        config.outboxDir = dataDir / "outbox";
        config.secret = loadOrCreateSecret(dataDir / "secret.key");
        std::unique_ptr<BackendService> service(new BackendService());
        // The store comes first because the backend is built on a reference to it.
        service->store_ =
            std::make_unique<SqliteStore>(dataDir / "backend.sqlite3", std::move(options.log));
        service->backend_ = std::make_unique<Backend>(*service->store_, std::move(config));
        return service;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

} // namespace backend
