#include "tests/server/backend_fixture.h"

#include "server/backend/work_pool.h"

#include <future>
#include <latch>
#include <thread>

namespace backend_testing {
namespace {

using namespace std::chrono_literals;

constexpr char kRight[] = "secret-1";
constexpr char kWrong[] = "not-it-1";

// A pool whose only thread is held until `release` counts down.
struct HeldPool {
    explicit HeldPool(std::size_t queued) : pool(std::make_shared<WorkPool>(1, queued)) {
        EXPECT_TRUE(pool->post([this] {
            held.count_down();
            release.wait();
        }));
        held.wait();
    }
    ~HeldPool() { free(); }

    void free() {
        if (release.try_wait())
            return;
        release.count_down();
        pool->waitIdle();
    }

    std::shared_ptr<WorkPool> pool;
    std::latch held{1};
    std::latch release{1};
};

TEST(WorkPool, TakesWorkUpToItsPlacesAndRefusesTheRestAtOnce) {
    std::atomic<int> done = 0;
    {
        HeldPool held(2);
        EXPECT_TRUE(held.pool->post([&] { ++done; }));
        EXPECT_TRUE(held.pool->post([&] { ++done; }));
        EXPECT_FALSE(held.pool->post([&] { ++done; })) << "a third job waited behind two";
        EXPECT_FALSE(held.pool->run<int>([] { return 1; }));
        EXPECT_EQ(done, 0);
    }
    EXPECT_EQ(done, 2);
    WorkPool free(1, 0);
    EXPECT_EQ(free.run<int>([] { return 7; }), 7);
}

class ThrottleTest : public BackendTest {
  protected:
    Result<Login> signIn(const std::string& email, const std::string& password,
                         const std::string& address = "192.0.2.1") {
        return backend->loginWithEmail(kTitle, email, password, address);
    }
    Result<Login> newGuest(const std::string& device, const std::string& address) {
        return backend->loginWithCustomId(kTitle, device, true, address);
    }
};

TEST_F(ThrottleTest, WrongPasswordsStopTheGuessersAddressForTheAccountButNotItsOwner) {
    registered("ann@example.com", kRight);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(codeOf(signIn("ann@example.com", kWrong, "192.0.2.1")),
                  ErrorCode::InvalidCredentials);
    // Even the right password waits: the guesser cannot tell that it was right.
    const auto locked = signIn("ANN@example.com", kRight, "192.0.2.1");
    ASSERT_EQ(codeOf(locked), ErrorCode::TooManyAttempts);
    EXPECT_NE(std::get<Error>(locked).message.find("Wait 15 minutes"), std::string::npos)
        << std::get<Error>(locked).message;
    // The owner, elsewhere, and other accounts are not touched.
    EXPECT_EQ(codeOf(signIn("ann@example.com", kRight, "198.51.100.7")), kOk);
    registered("bob@example.com", kRight);
    EXPECT_EQ(codeOf(signIn("bob@example.com", kRight, "192.0.2.1")), kOk);

    advance(15min);
    EXPECT_EQ(codeOf(signIn("ann@example.com", kRight, "192.0.2.1")), kOk);
}

TEST_F(ThrottleTest, GuessesFromManyAddressesMeetTheAccountsCeiling) {
    registered("ann@example.com", kRight);
    // Four from each address: under the limits of one address and of one address's account.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(codeOf(signIn("ann@example.com", kWrong, "192.0.2." + std::to_string(i / 4))),
                  ErrorCode::InvalidCredentials)
            << i;
    EXPECT_EQ(codeOf(signIn("ann@example.com", kRight, "198.51.100.7")),
              ErrorCode::TooManyAttempts);
    advance(15min);
    EXPECT_EQ(codeOf(signIn("ann@example.com", kRight, "198.51.100.7")), kOk);
}

TEST_F(ThrottleTest, ASuccessClearsTheAccountsCount) {
    registered("ann@example.com", kRight);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(codeOf(signIn("ann@example.com", kWrong, "203.0.113.1")),
                      ErrorCode::InvalidCredentials);
        ASSERT_EQ(codeOf(signIn("ann@example.com", kRight, "203.0.113.1")), kOk) << round;
    }
}

TEST_F(ThrottleTest, WrongSignInsFromOneAddressStopThatAddressOnly) {
    registered("ann@example.com", kRight);
    // Spread over accounts, known and unknown alike, so that no account's own limit is met.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(codeOf(signIn("guess" + std::to_string(i) + "@example.com", kWrong)),
                  ErrorCode::InvalidCredentials);
    EXPECT_EQ(codeOf(signIn("ann@example.com", kRight)), ErrorCode::TooManyAttempts);
    EXPECT_EQ(codeOf(signIn("ann@example.com", kRight, "198.51.100.7")), kOk);
    advance(15min);
    EXPECT_EQ(codeOf(signIn("ann@example.com", kRight)), kOk);
}

// Checked and counted in one step: guesses sent side by side get no more tries than guesses
// sent one after the other.
TEST_F(ThrottleTest, ParallelWrongPasswordsGetNoMoreTriesThanTheLimit) {
    registered("ann@example.com", kRight);
    Config roomy = config();
    roomy.hashThreads = 8;
    roomy.hashQueue = 32;
    Backend parallel(*store, roomy);
    constexpr int kGuessers = 24;
    // From one address, so that the tightest limit is the one raced for.
    std::latch start(kGuessers);
    std::vector<std::future<ErrorCode>> answers;
    for (int i = 0; i < kGuessers; ++i)
        answers.push_back(std::async(std::launch::async, [&] {
            start.arrive_and_wait();
            return codeOf(parallel.loginWithEmail(kTitle, "ann@example.com", kWrong, "192.0.2.1"));
        }));
    int wrong = 0;
    int refused = 0;
    for (auto& answer : answers) {
        const ErrorCode code = answer.get();
        wrong += code == ErrorCode::InvalidCredentials;
        refused += code == ErrorCode::TooManyAttempts;
    }
    EXPECT_EQ(wrong, 5);
    EXPECT_EQ(refused, kGuessers - 5);
}

TEST_F(ThrottleTest, NewAccountsAreLimitedPerAddressButKnownDevicesStillSignIn) {
    const std::string address = "192.0.2.1";
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(codeOf(newGuest("device-" + std::to_string(i), address)), kOk);
    // Registrations make accounts as well, and count towards the same limit.
    ASSERT_EQ(codeOf(backend->registerUser(kTitle, "ann@example.com", kRight, address)), kOk);
    const auto refused = newGuest("device-new", address);
    ASSERT_EQ(codeOf(refused), ErrorCode::TooManyAttempts);
    EXPECT_NE(std::get<Error>(refused).message.find("new accounts"), std::string::npos);
    EXPECT_EQ(codeOf(backend->registerUser(kTitle, "bob@example.com", kRight, address)),
              ErrorCode::TooManyAttempts);
    EXPECT_EQ(codeOf(newGuest("device-3", address)), kOk);
    EXPECT_EQ(codeOf(signIn("ann@example.com", kRight, address)), kOk);
    EXPECT_EQ(codeOf(newGuest("device-new", "198.51.100.7")), kOk);
    advance(1h);
    EXPECT_EQ(codeOf(newGuest("device-other", address)), kOk);
}

// Nobody but its player asks the game's own process: it has no address, and no limit.
TEST_F(ThrottleTest, TheGamesOwnProcessIsNeverThrottled) {
    registered("ann@example.com", kRight);
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_EQ(codeOf(backend->loginWithCustomId(kTitle, "device-" + n, true)), kOk);
        ASSERT_EQ(codeOf(backend->loginWithEmail(kTitle, "ann@example.com", kWrong)),
                  ErrorCode::InvalidCredentials);
        ASSERT_EQ(codeOf(backend->sendAccountRecoveryEmail(kTitle, "ann@example.com")), kOk);
    }
    EXPECT_EQ(codeOf(backend->loginWithEmail(kTitle, "ann@example.com", kRight)), kOk);
}

// The only hashing thread is held and nothing may wait for it: every hash is refused as Busy.
class FullPoolTest : public BackendTest {
  protected:
    Backend& busy() {
        if (!busy_) {
            Config busyConfig = config();
            busyConfig.hashPool = held.pool;
            busy_ = std::make_unique<Backend>(*store, busyConfig);
        }
        return *busy_;
    }

    HeldPool held{0};

  private:
    std::unique_ptr<Backend> busy_;
};

TEST_F(FullPoolTest, WhatNeedsAHashAnswersBusyAtOnceAndAWrongCodeCostsNone) {
    registered("ann@example.com", kRight);
    for (const auto& [what, code] : std::vector<std::pair<const char*, ErrorCode>>{
             {"sign-in", codeOf(busy().loginWithEmail(kTitle, "ann@example.com", kRight))},
             {"unknown address",
              codeOf(busy().loginWithEmail(kTitle, "nobody@example.com", kRight))},
             {"registration", codeOf(busy().registerUser(kTitle, "new@example.com", kRight))}})
        EXPECT_EQ(code, ErrorCode::Busy) << what;
    const auto answer = busy().loginWithEmail(kTitle, "ann@example.com", kRight);
    ASSERT_EQ(codeOf(answer), ErrorCode::Busy);
    EXPECT_NE(std::get<Error>(answer).message.find("Try again in a few seconds"),
              std::string::npos);
    // Guests have no password: the pool does not matter to them.
    EXPECT_EQ(codeOf(busy().loginWithCustomId(kTitle, "device-1", true)), kOk);
    // A wrong code is refused before any hashing, so it cannot be used to load the pool.
    EXPECT_EQ(codeOf(busy().resetPassword(kTitle, "AAAA-BBBB-CCCC", "new-pass-1")),
              ErrorCode::InvalidCode);
}

TEST_F(FullPoolTest, BusyAnswersAreNoWrongPasswords) {
    registered("ann@example.com", kRight);
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(codeOf(busy().loginWithEmail(kTitle, "ann@example.com", kWrong, "192.0.2.1")),
                  ErrorCode::Busy);
    held.free();
    EXPECT_EQ(codeOf(busy().loginWithEmail(kTitle, "ann@example.com", kRight, "192.0.2.1")), kOk);
}

} // namespace
} // namespace backend_testing
