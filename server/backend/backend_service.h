#pragma once

#include "server/backend/backend.h"
#include "server/backend/sqlite_store.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace backend {

struct ServiceOptions {
    // Lifetimes, limits, hashing cost and clock of the backend; open() sets its title id,
    // outbox and secret.
    Config backend;
    // The server log: causes of internal failures. Nothing is logged when empty.
    std::function<void(const std::string&)> log;
};

// The player backend on a data folder, as ludo-server and the game's embedded default run it:
//   <dataDir>/backend.sqlite3   the store
//   <dataDir>/secret.key        32 random bytes signing tokens (owner-only; made on first start)
//   <dataDir>/outbox/           recovery mails, one file each
class BackendService {
  public:
    // The service, or a text for the operator saying what is wrong and what to do.
    using Opened = std::variant<std::unique_ptr<BackendService>, std::string>;
    static Opened open(const std::filesystem::path& dataDir, const std::string& titleId,
                       ServiceOptions options = {});

    Backend& backend() { return *backend_; }

  private:
    BackendService() = default;

    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<Backend> backend_;
};

} // namespace backend
