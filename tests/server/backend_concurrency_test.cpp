/*
 * Drives one backend from eight threads at once and checks what is left after they have all
 * joined: each thread's last write kept, a key limit met exactly, and one account for a device id
 * that several threads bring first. Totals are read after the join, while the counters that
 * threads share are atomic.
 */
#include "tests/server/backend_fixture.h"

#include <set>
#include <thread>

namespace backend_testing {
namespace {

using ConcurrencyTest = BackendTest;
using Values = std::map<std::string, std::string>;

constexpr int kThreads = 8;

// Runs `work(thread)` on kThreads threads at once.
template <typename Work> void together(Work work) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(work, t);
    // The lambdas passed in capture the test's locals by reference, so no thread may outlive this
    // call.
    for (auto& thread : threads)
        thread.join();
}

TEST_F(ConcurrencyTest, ConcurrentWritesToOnePlayerEndExactlyRight) {
    constexpr int kWrites = 40;
    const Login ann = guest("ann-device");
    std::atomic<int> failures{0};
    together([&](int t) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string value = std::to_string(t) + ":" + std::to_string(i);
            // One thread alone writes its own- key, so that key's final value is known; shared may
            // end with the last value of whichever thread finished last.
            const Values update = {{"own-" + std::to_string(t), value}, {"shared", value}};
            if (codeOf(backend->updateUserData(ann.sessionTicket, update, true)) != kOk)
                ++failures;
        }
    });
    EXPECT_EQ(failures.load(), 0);

    const PlayerData data = ok(backend->getUserData(ann.sessionTicket, ann.playerId));
    ASSERT_EQ(data.size(), static_cast<std::size_t>(kThreads + 1));
    std::set<std::string> lastWrites;
    for (int t = 0; t < kThreads; ++t) {
        const std::string last = std::to_string(t) + ":" + std::to_string(kWrites - 1);
        EXPECT_EQ(data.at("own-" + std::to_string(t)).value, last);
        lastWrites.insert(last);
    }
    // Each update is whole: the shared key holds the last update's value, which is some
    // thread's last.
    EXPECT_EQ(lastWrites.count(data.at("shared").value), 1u) << data.at("shared").value;
}

TEST_F(ConcurrencyTest, ConcurrentWritesCannotPassTheKeysPerPlayerTogether) {
    limits.maxKeysPerPlayer = 40;
    // The limits are copied into the configuration by open(), so a change to them takes effect
    // only after reopening.
    open();
    const Login ann = guest("ann-device");
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    together([&](int t) {
        for (int i = 0; i < 10; ++i) {
            // The keys never repeat: 8 threads times 10 writes ask for 80 new keys, so with room
            // for 40 exactly 40 must be refused.
            const Values update = {{std::to_string(t) + "-" + std::to_string(i), "v"}};
            const ErrorCode result =
                codeOf(backend->updateUserData(ann.sessionTicket, update, true));
            ++(result == kOk ? accepted : refused);
            EXPECT_TRUE(result == kOk || result == ErrorCode::LimitExceeded);
        }
    });
    EXPECT_EQ(accepted.load(), 40);
    EXPECT_EQ(refused.load(), 40);
    EXPECT_EQ(ok(backend->getUserData(ann.sessionTicket, ann.playerId)).size(), 40u);
}

TEST_F(ConcurrencyTest, ConcurrentFirstSignInsWithOneDeviceIdMakeOneAccount) {
    std::vector<Login> logins(kThreads);
    // Each thread fills its own element of a vector sized beforehand, so no lock is needed.
    together([&](int t) { logins[t] = guest("shared-device"); });
    int created = 0;
    for (const Login& login : logins) {
        EXPECT_EQ(login.playerId, logins[0].playerId);
        created += login.newlyCreated ? 1 : 0;
    }
    EXPECT_EQ(created, 1);
}

} // namespace
} // namespace backend_testing
