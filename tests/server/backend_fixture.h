#pragma once

#include "server/backend/backend.h"
#include "server/backend/sqlite_store.h"
#include "tests/support/fake_social_token_check.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace backend_testing {

using namespace backend;

inline const std::string kTitle = "4A7E1";
inline const std::string kSecret(32, 's');

// The value of a result that must have succeeded.
template <typename T> T ok(Result<T> result) {
    if (const auto* error = std::get_if<Error>(&result)) {
        ADD_FAILURE() << "failed with " << static_cast<int>(error->code) << ": " << error->message;
        return T{};
    }
    return std::get<T>(std::move(result));
}

// What codeOf gives for a result that succeeded.
constexpr ErrorCode kOk = ErrorCode{0};

template <typename T> ErrorCode codeOf(const Result<T>& result) {
    const auto* error = std::get_if<Error>(&result);
    return error != nullptr ? error->code : kOk;
}

// A backend on a SQLite file in a fresh folder, with cheap password hashing, a clock the test
// moves by hand and a social network whose tokens the test grants.
class BackendTest : public ::testing::Test {
  protected:
    BackendTest() { open(); }

    Config config() {
        Config config;
        config.titleId = kTitle;
        config.outboxDir = dir.path() / "outbox";
        config.secret = kSecret;
        config.fastPasswordHashing = true;
        config.limits = limits;
        config.nowMs = [this] { return now.load(); };
        config.socialTokenCheck = social;
        return config;
    }

    // Closes the backend and its store and opens both again from the files.
    void open() {
        backend.reset();
        store.reset();
        store = std::make_unique<SqliteStore>(dir.path() / "backend.sqlite3",
                                              [this](const std::string& line) {
                                                  std::lock_guard lock(logMutex);
                                                  logLines.push_back(line);
                                              });
        backend = std::make_unique<Backend>(*store, config());
    }

    void advance(std::chrono::milliseconds by) { now += by.count(); }

    Login guest(const std::string& customId) {
        return ok(backend->loginWithCustomId(kTitle, customId, true));
    }

    Login registered(const std::string& email, const std::string& password = "secret-1") {
        return ok(backend->registerUser(kTitle, email, password));
    }

    testing_support::TempDir dir;
    Limits limits;
    std::shared_ptr<testing_support::FakeSocialTokenCheck> social =
        std::make_shared<testing_support::FakeSocialTokenCheck>();
    std::atomic<std::int64_t> now{1'700'000'000'000};
    std::mutex logMutex;
    std::vector<std::string> logLines;
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<Backend> backend;
};

} // namespace backend_testing
