// The real ludo-server killed with SIGKILL in the middle of a stream of writes: after a
// restart on the same data folder, every write it acknowledged is there.

#include "platform/backend/http_backend_client.h"
#include "server/process/server_process.h"
#include "tests/platform/client_requests.h"
#include "tests/support/temp_dir.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace platform_tests {
namespace {

using namespace std::chrono_literals;

const std::string kTitle = "4A7E1";
constexpr int kRounds = 3;
constexpr int kKeys = 50;

// Every write sets "Counter" to its number n and "K<n % kKeys>" to n.
std::string keyOf(long n) {
    return "K" + std::to_string(n % kKeys);
}

// What the server acknowledged, and the one write it may have stored without saying so.
struct Acknowledged {
    long counter = 0;
    std::map<std::string, long> keys;
    std::optional<long> unanswered;

    // The stored value of `key` may be the acknowledged one or that of the unanswered write.
    bool holds(const UserData& data, const std::string& key, long acked) const {
        const auto found = data.find(key);
        if (found == data.end())
            return false;
        const long stored = std::stol(found->second.value);
        return stored == acked || (unanswered && stored == *unanswered &&
                                   (key == "Counter" || key == keyOf(*unanswered)));
    }
};

class CrashTest : public ::testing::Test {
  protected:
    std::unique_ptr<ServerProcess> startServer() {
        return std::make_unique<ServerProcess>(
            LUDO_SERVER_BINARY,
            std::vector<std::string>{"--data", data.string(), "--listen", "127.0.0.1:0", "--title",
                                     kTitle, "--threads", "2"},
            dir.path() / "server.log");
    }
    std::shared_ptr<HttpBackendClient> connect(const ServerProcess& server) {
        return std::make_shared<HttpBackendClient>(app, ServerEndpoint{"127.0.0.1", server.port()},
                                                   kTitle,
                                                   HttpBackendClient::Timeouts{2000ms, 5000ms});
    }
    void signIn(BackendClient& client, bool expectNew) {
        const auto login = request<LoginResult>(world, app, [&](auto onResult, auto onError) {
            client.LoginWithCustomID("crash-device", true, onResult, onError);
        });
        ASSERT_TRUE(succeeded(login));
        EXPECT_EQ(login.value->NewlyCreated, expectNew);
        if (expectNew)
            playerId = login.value->PlayFabId;
        EXPECT_EQ(login.value->PlayFabId, playerId);
    }
    void expectEveryAcknowledgedWrite(BackendClient& client) {
        const auto stored = request<UserData>(world, app, [&](auto onResult, auto onError) {
            client.GetUserData(playerId, onResult, onError);
        });
        ASSERT_TRUE(succeeded(stored));
        EXPECT_TRUE(acked.holds(*stored.value, "Counter", acked.counter))
            << "acknowledged " << acked.counter;
        for (const auto& [key, value] : acked.keys)
            EXPECT_TRUE(acked.holds(*stored.value, key, value)) << key << " acknowledged " << value;
    }
    // Writes one after another until a write goes unanswered; returns the writes acknowledged.
    int writeUntilKilled(BackendClient& client) {
        int written = 0;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            const long n = acked.counter + 1;
            std::optional<bool> ok;
            {
                engine::App::Scope scope(app);
                client.UpdateUserData(
                    {{"Counter", std::to_string(n)}, {keyOf(n), std::to_string(n)}},
                    DataPermission::Public, [&] { ok = true; },
                    [&](const BackendError& error) {
                        ok = false;
                        EXPECT_EQ(error.code, int(BackendErrorCode::Unavailable)) << error.message;
                    });
            }
            if (!runUntil(
                    world, [&] { return ok.has_value(); }, 15)) {
                ADD_FAILURE() << "a write got no answer at all";
                return written;
            }
            if (!*ok) {
                acked.unanswered = n;
                return written;
            }
            acked.counter = n;
            acked.keys[keyOf(n)] = n;
            acked.unanswered.reset();
            ++written;
        }
        ADD_FAILURE() << "the server was never killed";
        return written;
    }

    testing_support::TempDir dir;
    std::filesystem::path data = dir.path() / "data";
    engine::World world;
    engine::App& app = world.addApp({.name = "crash", .seed = 1});
    std::string playerId;
    Acknowledged acked;
};

TEST_F(CrashTest, EveryAcknowledgedWriteSurvivesKill9) {
    for (int round = 0; round < kRounds; ++round) {
        auto server = startServer();
        auto client = connect(*server);
        signIn(*client, round == 0);
        if (round > 0)
            expectEveryAcknowledgedWrite(*client);
        // The kill lands at a moment the writer does not choose.
        std::thread killer([&server, round] {
            std::this_thread::sleep_for(300ms + 150ms * round);
            server->kill9();
        });
        const int written = writeUntilKilled(*client);
        killer.join();
        EXPECT_GT(written, 10) << "round " << round;
        // The client goes before the next server takes the port's place.
        client.reset();
    }
    auto server = startServer();
    auto client = connect(*server);
    signIn(*client, false);
    expectEveryAcknowledgedWrite(*client);
    client.reset();
    EXPECT_EQ(server->terminate(), 0);
}

} // namespace
} // namespace platform_tests
