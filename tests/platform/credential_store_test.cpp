/*
 * Checks the password store from its input rules down to a real keyring. A recording store shows
 * which text the public calls let through to an implementation. The factory is then run without a
 * usable bus, where it has to fall back to a store that refuses everything and warn once. The
 * remaining tests need a private session bus: one kind has no secrets provider, so a silent one
 * can take its name and test the time limits, and the other has a working keyring. Tests that find
 * the wrong bus skip themselves.
 */
#include "engine/log.h"
#include "platform/credential_store.h"
#include "platform/secret/open_credential_store.h"
#include "platform/secret/secret_service_credential_store.h"
#include "platform/secret/unavailable_credential_store.h"
#include "tests/support/temp_dir.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A store that records what reaches the implementation, to see what the public calls let by.
class RecordingStore : public CredentialStore {
  public:
    std::vector<std::string> calls;

  private:
    // Accepts whatever arrives, so a refusal seen by a test must come from the public calls in
    // front of it. The password is not recorded.
    RememberResult store(const std::string& account, const std::string&) override {
        calls.push_back("store " + account);
        return {true, {}};
    }
    std::optional<std::string> lookup(const std::string& account) override {
        calls.push_back("lookup " + account);
        return std::nullopt;
    }
    void clear(const std::string& account) override { calls.push_back("clear " + account); }
    void clearAll() override { calls.push_back("clearAll"); }
};

// One input that remember must turn down; name labels the failure trace, and reason is compared as
// a whole, not as a part.
struct RefusedInput {
    const char* name;
    std::string account;
    std::string password;
    const char* reason;
};

const std::string kAccount = "player@example.org";
const std::string kPassword = "secret6";

TEST(CredentialStoreInput, RefusesUnusableTextBeforeTheStoreSeesIt) {
    // The explicit lengths 15 and 9 keep the bytes behind the embedded zero, where conversion from
    // a bare literal would stop. The lengths 255 and 1025 are one byte past what is accepted.
    const std::vector<RefusedInput> cases = {
        {"empty account", "", kPassword, "the e-mail address is empty"},
        {"long account", std::string(255, 'a'), kPassword,
         "the e-mail address is longer than 254 bytes"},
        {"zero byte in account", std::string("a\0b@example.org", 15), kPassword,
         "the e-mail address contains a zero byte"},
        {"cut sequence", "player\xC3@example.org", kPassword,
         "the e-mail address is not UTF-8 text"},
        {"overlong slash", "a\xC0\xAF@example.org", kPassword,
         "the e-mail address is not UTF-8 text"},
        {"surrogate", "a\xED\xA0\x80@example.org", kPassword,
         "the e-mail address is not UTF-8 text"},
        {"past U+10FFFF", "a\xF4\x90\x80\x80@example.org", kPassword,
         "the e-mail address is not UTF-8 text"},
        {"stray continuation", "a\x80@example.org", kPassword,
         "the e-mail address is not UTF-8 text"},
        {"empty password", kAccount, "", "the password is empty"},
        {"long password", kAccount, std::string(1025, 'p'),
         "the password is longer than 1024 bytes"},
        {"zero byte in password", kAccount, std::string("pass\0word", 9),
         "the password contains a zero byte"},
        {"password not UTF-8", kAccount, "pass\xFFword", "the password is not UTF-8 text"},
    };
    for (const RefusedInput& input : cases) {
        SCOPED_TRACE(input.name);
        // A new store for each case, so an empty call list speaks for this input alone.
        RecordingStore store;
        const RememberResult result = store.remember(input.account, input.password);
        EXPECT_FALSE(result.stored);
        EXPECT_EQ(result.reason, input.reason);
        // The reason may be shown or logged, so it must not quote the password. An empty password
        // is left out because find reports an empty string at position 0 of any text.
        if (!input.password.empty()) {
            EXPECT_EQ(result.reason.find(input.password), std::string::npos);
        }
        EXPECT_TRUE(store.calls.empty());
    }
}

TEST(CredentialStoreInput, PassesTextUpToTheBounds) {
    // 254 and 1024 bytes are the largest lengths accepted, so a limit that drifts by one fails
    // either here or in the table of refused inputs.
    const std::string longest(254, 'a');
    RecordingStore store;
    EXPECT_TRUE(store.remember(longest, std::string(1024, 'p')).stored);
    EXPECT_TRUE(store.remember("jürgen@example.org", "pässwört 🎲 秘密").stored);
    store.recall(longest);
    store.forget(longest);
    store.forgetAll();
    // Comparing the whole list proves that each public call reached the implementation exactly
    // once, in order, and with the account's bytes unchanged.
    EXPECT_EQ(store.calls,
              (std::vector<std::string>{"store " + longest, "store jürgen@example.org",
                                        "lookup " + longest, "clear " + longest, "clearAll"}));
}

TEST(CredentialStoreInput, AnAccountThatCannotBeKeptIsNeitherLookedUpNorCleared) {
    RecordingStore store;
    EXPECT_EQ(store.recall(""), std::nullopt);
    EXPECT_EQ(store.recall(std::string(255, 'a')), std::nullopt);
    // forget returns nothing, so the empty call list is the only sign that the text was turned
    // away.
    store.forget("bad\xFF");
    EXPECT_TRUE(store.calls.empty());
}

TEST(UnavailableCredentialStore, RemembersNothingAndSaysWhy) {
    UnavailableCredentialStore store("no session bus");
    // Account and password are both acceptable here, so the refusal comes from the store and
    // carries the reason given to its constructor.
    const RememberResult result = store.remember(kAccount, kPassword);
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.reason, "no session bus");
    EXPECT_EQ(store.recall(kAccount), std::nullopt);
    store.forget(kAccount);
    store.forgetAll();
    EXPECT_EQ(store.recall(kAccount), std::nullopt);
    // A refused input names its own fault, not the store's.
    EXPECT_EQ(store.remember(kAccount, "").reason, "the password is empty");
}

// Sets or removes an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string, because the setenv below may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        // A null value removes the variable, which is a different state from setting it to an
        // empty string.
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A copy would restore the variable a second time, possibly over a value set in between.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        // An empty old_ means the variable did not exist before, so it is removed instead of being
        // set to nothing.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name has to outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The store the factory made when it fell back, and the one reason it gave.
void expectUnavailableLoggedOnce(CredentialStore* store, const engine::Log& log,
                                 const std::string& reasonPart) {
    auto* unavailable = dynamic_cast<UnavailableCredentialStore*>(store);
    // In a helper, ASSERT leaves only the helper: the calling test goes on, but the null pointer
    // is not used below.
    ASSERT_NE(unavailable, nullptr);
    EXPECT_NE(unavailable->reason().find(reasonPart), std::string::npos) << unavailable->reason();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().front().level, engine::Log::Level::Warning);
    // rfind with position 0 can match only at the very start, so a result of 0 means the line
    // begins with this text; more may follow it.
    EXPECT_EQ(log.lines().front().text.rfind(
                  "The password will not be remembered: " + unavailable->reason() + ".", 0),
              0u)
        << log.lines().front().text;
    const RememberResult result = store->remember(kAccount, kPassword);
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.reason, unavailable->reason());
    EXPECT_EQ(store->recall(kAccount), std::nullopt);
    store->forgetAll();
    // Still one line: using the fallback store must not repeat the warning that the factory gave.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(OpenCredentialStoreWithoutBus, FallsBackSayingThereIsNoSessionBus) {
    testing_support::TempDir runtime;
    // A file with the name of a bus socket that is no socket, for the case where testing mere
    // existence would not be enough.
    std::ofstream(runtime.path() / "bus") << "not a socket";
    const std::string runtimeDir = runtime.path().string();
    const std::string emptyDir = (runtime.path() / "none").string();
    struct Environment {
        const char* name;
        const char* address;
        const char* runtimeDir;
    };
    // A null entry unsets its variable. The other pointers lead into runtimeDir and emptyDir,
    // which therefore have to stay alive and unchanged through the loop.
    const std::vector<Environment> environments = {
        {"nothing set", nullptr, nullptr},
        {"empty address", "", nullptr},
        {"runtime folder without a bus", nullptr, emptyDir.c_str()},
        {"runtime folder whose bus is a plain file", nullptr, runtimeDir.c_str()},
    };
    for (const Environment& environment : environments) {
        SCOPED_TRACE(environment.name);
        // Both variables are restored at the end of each round, after the store and log declared
        // below them are gone.
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", environment.address);
        ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", environment.runtimeDir);
        engine::Log log;
        auto store = openCredentialStore(log);
        // Had libsecret been asked, it would have tried to start a bus and given its own reason.
        expectUnavailableLoggedOnce(store.get(), log, "no session bus");
    }
}

TEST(OpenCredentialStoreWithoutBus, AnAddressWithNoBusBehindItGivesTheConnectionError) {
    testing_support::TempDir folder;
    // The address is well formed but nothing listens at this path in a fresh folder, so the reason
    // has to come from the failed connection and not from a missing address.
    const std::string address = "unix:path=" + (folder.path() / "no-bus").string();
    ScopedEnv variable("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    engine::Log log;
    auto store = openCredentialStore(log);
    expectUnavailableLoggedOnce(store.get(), log, "connect");
}

// The cases below need a private session bus set up by run_with_secret_service.sh, which names
// the one it started in LUDO_TEST_SECRET_BUS; they never touch the keyring of a desktop.
bool onPrivateBus(const char* kind) {
    // An unset variable counts as no private bus, so a plain run of the test program skips these
    // tests.
    const char* bus = std::getenv("LUDO_TEST_SECRET_BUS");
    return bus != nullptr && std::string(bus) == kind;
}

constexpr const char* kNeedsPrivateBus =
    "needs the private session bus of tests/platform/run_with_secret_service.sh (CTest test "
    "credential_store_secret_service)";

class SecretServiceAbsent : public ::testing::Test {
  protected:
    // A skip in SetUp keeps the test body from running, so no store is opened on a bus of another
    // kind.
    void SetUp() override {
        if (!onPrivateBus("bare")) {
            GTEST_SKIP() << kNeedsPrivateBus;
        }
    }
};

TEST_F(SecretServiceAbsent, NoProviderOnTheBusGivesLibsecretsReason) {
    engine::Log log;
    auto store = openCredentialStore(log);
    // The bus itself works but nobody owns the service name, so the reason must mention that name.
    expectUnavailableLoggedOnce(store.get(), log, "org.freedesktop.secrets");
}

// Owns the Secret Service's bus name and never answers: every call to it waits until the caller
// gives up.
class SilentSecretService {
  public:
    SilentSecretService() {
        GError* error = nullptr;
        // A constructor cannot return a failure, so each step that goes wrong leaves its text in
        // problem_ and stops; tests check problem() before relying on the object.
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (address == nullptr) {
            fail(error);
            return;
        }
        // This connection is private to the object, unlike the one g_bus_get shares within a
        // process, so the filter and the later close do not touch the connection of other code.
        // The message bus flag makes GDBus introduce itself to the bus, which is needed before a
        // name can be requested.
        connection_ = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_free(address);
        if (connection_ == nullptr) {
            fail(error);
            return;
        }
        // Installed before the name is requested: a call arriving in between would get an error
        // reply from GDBus, and the service would not be silent.
        g_dbus_connection_add_filter(connection_, swallowCalls, nullptr, nullptr);
        // Without this flag a request for a taken name would wait in the owner's queue; with it
        // the bus refuses, and the outcome check below reports that.
        constexpr guint32 kDoNotQueue = 4;
        constexpr guint32 kPrimaryOwner = 1;
        // The bus's answer is a method return, not a call, so swallowCalls lets it through. The
        // call takes over the floating argument variant, while the reply belongs to this code and
        // is released below.
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", kDoNotQueue),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        if (reply == nullptr) {
            fail(error);
            return;
        }
        guint32 outcome = 0;
        g_variant_get(reply, "(u)", &outcome);
        g_variant_unref(reply);
        if (outcome != kPrimaryOwner) {
            problem_ = "the name is owned already (" + std::to_string(outcome) + ")";
        }
    }
    SilentSecretService(const SilentSecretService&) = delete;
    SilentSecretService& operator=(const SilentSecretService&) = delete;
    ~SilentSecretService() {
        // Null if connecting failed. The bus releases the service name once its owner's connection
        // is closed.
        if (connection_ != nullptr) {
            g_dbus_connection_close_sync(connection_, nullptr, nullptr);
            g_object_unref(connection_);
        }
    }
    // Empty once the name is ours.
    const std::string& problem() const { return problem_; }

  private:
    // GDBus hands the filter ownership of the message, so dropping one means releasing it and
    // returning null. Outgoing messages and replies pass unchanged, which keeps the object's own
    // request working.
    static GDBusMessage* swallowCalls(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                      gpointer) {
        if (incoming &&
            g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
            g_object_unref(message);
            return nullptr;
        }
        return message;
    }
    void fail(GError* error) {
        problem_ = error != nullptr ? error->message : "unknown error";
        // Frees the error but resets only this function's copy of the pointer, so callers must
        // return without using theirs again.
        g_clear_error(&error);
    }

    GDBusConnection* connection_ = nullptr;
    std::string problem_;
};

// Short enough for a quick test; the expected messages below spell out 300 ms and have to change
// with these values.
constexpr SecretServiceLimits kShortLimits{300ms, 300ms};
// The limit, plus room for a loaded machine, and still far below D-Bus's own 25 s.
constexpr auto kBound = 3s;

TEST_F(SecretServiceAbsent, AServiceThatNeverAnswersIsGivenUpOnAtTheProbe) {
    // Has to stay alive while the store is in use: once the name is released, calls would fail at
    // once instead of running into the limit.
    SilentSecretService silent;
    ASSERT_EQ(silent.problem(), "");
    engine::Log log;
    const auto started = std::chrono::steady_clock::now();
    auto store = openCredentialStore(log, kShortLimits);
    EXPECT_LT(std::chrono::steady_clock::now() - started, kBound);
    expectUnavailableLoggedOnce(store.get(), log,
                                "the Secret Service did not answer within 300 ms");
}

TEST_F(SecretServiceAbsent, EveryCallToAServiceThatStopsAnsweringIsBounded) {
    SilentSecretService silent;
    ASSERT_EQ(silent.problem(), "");
    engine::Log log;
    // Built directly, because the factory's probe would give up on this service and return the
    // fallback store, leaving the limits of the single calls untested.
    SecretServiceCredentialStore store(log, kShortLimits);
    // Measures on the steady clock, so a change of the system time cannot distort the result.
    const auto timed = [](auto call) {
        const auto started = std::chrono::steady_clock::now();
        call();
        return std::chrono::steady_clock::now() - started;
    };

    RememberResult result;
    EXPECT_LT(timed([&] { result = store.remember(kAccount, kPassword); }), kBound);
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(
        result.reason,
        "the Secret Service did not keep it: the Secret Service did not answer within 300 ms");

    // Starts with a value, so finding it empty afterwards proves that recall returned nothing.
    std::optional<std::string> recalled = "unset";
    EXPECT_LT(timed([&] { recalled = store.recall(kAccount); }), kBound);
    EXPECT_EQ(recalled, std::nullopt);
    EXPECT_LT(timed([&] { store.forget(kAccount); }), kBound);
    EXPECT_LT(timed([&] { store.forgetAll(); }), kBound);

    // Four calls but three lines: remember reports its failure in the result, while recall, forget
    // and forgetAll each log one, in that order.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].text, "The remembered password could not be read: the Secret Service "
                                   "did not answer within 300 ms. The player has to type it.");
    EXPECT_EQ(log.lines()[1].text.rfind("The remembered password could not be deleted: the Secret "
                                        "Service did not answer within 300 ms.",
                                        0),
              0u);
    EXPECT_EQ(log.lines()[2].text.rfind("The remembered passwords could not be deleted: the "
                                        "Secret Service did not answer within 300 ms.",
                                        0),
              0u);
}

class SecretServiceKeyring : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!onPrivateBus("keyring")) {
            GTEST_SKIP() << kNeedsPrivateBus;
        }
        store_ = openCredentialStore(log_);
        // With a fallback store the tests would only meet refusals, so setup stops here and shows
        // the factory's warning.
        ASSERT_NE(dynamic_cast<SecretServiceCredentialStore*>(store_.get()), nullptr)
            << (log_.lines().empty() ? "" : log_.lines().front().text);
        ASSERT_TRUE(log_.has("The e-mail account's password is kept by the Secret Service."));
        // The keyring may hold entries from before this test. The log is cleared afterwards so
        // that tests can demand an empty one.
        store_->forgetAll();
        log_.clear();
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, where no store was opened.
        if (store_) {
            store_->forgetAll();
        }
    }

    engine::Log log_;
    std::unique_ptr<CredentialStore> store_;
};

// Whether any file under `folder` holds `bytes` as they are.
bool anyFileHolds(const std::filesystem::path& folder, const std::string& bytes) {
    // Each regular file is read whole, so a match cannot be missed at a block boundary, but only
    // an unencoded copy is found. A missing folder makes the iterator throw.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(file), {}};
        if (content.find(bytes) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(SecretServiceKeyring, KeepsReplacesAndForgetsPasswordsPerAccount) {
    const std::string other = "jürgen@example.org";
    // In UTF-8 this is 23 bytes of text plus 1000 of filler, 1023 in all: one below the limit,
    // with characters of one to four bytes.
    const std::string otherPassword = "pässwört 🎲 秘密 " + std::string(1000, 'x');
    ASSERT_TRUE(store_->remember(kAccount, "first-password").stored);
    // The second password for the same account must replace the first, which the recall below
    // confirms.
    ASSERT_TRUE(store_->remember(kAccount, kPassword).stored);
    ASSERT_TRUE(store_->remember(other, otherPassword).stored);
    EXPECT_EQ(store_->recall(kAccount), kPassword);
    EXPECT_EQ(store_->recall(other), otherPassword);
    EXPECT_EQ(store_->recall("nobody@example.org"), std::nullopt);

    store_->forget(kAccount);
    EXPECT_EQ(store_->recall(kAccount), std::nullopt);
    EXPECT_EQ(store_->recall(other), otherPassword);

    // Stored again so that forgetAll has two accounts to delete.
    ASSERT_TRUE(store_->remember(kAccount, kPassword).stored);
    store_->forgetAll();
    EXPECT_EQ(store_->recall(kAccount), std::nullopt);
    EXPECT_EQ(store_->recall(other), std::nullopt);
    // Ordinary use is silent, including the lookup of an account that was not stored.
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SecretServiceKeyring, NeverWritesThePasswordInTheClear) {
    const std::string password = "Plain-Text-Canary-7f3a9c";
    ASSERT_TRUE(store_->remember(kAccount, password).stored);
    // Proves the password really was stored; otherwise finding it in no file would mean nothing.
    ASSERT_EQ(store_->recall(kAccount), password);
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(anyFileHolds(home, password));
    for (const engine::Log::Line& line : log_.lines()) {
        EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
    }
}

TEST_F(SecretServiceKeyring, AnUnusableItemWrittenByAnotherProgramIsIgnored) {
    // The game's schema as any program of the session may use it.
    SecretSchema schema{};
    // The name and the attribute must match what the store searches for, or recall would find no
    // item and the check of the log would fail.
    schema.name = "com.ludozorvi.game.SignIn";
    schema.flags = SECRET_SCHEMA_NONE;
    // The entries after this one stay zero from the initialisation, which marks the end of the
    // attribute list for libsecret.
    schema.attributes[0] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    // One byte over the limit. It is written through libsecret directly because remember would
    // refuse it, so this tests the check made on reading.
    const std::string oversized(kMaxCredentialPasswordBytes + 1, 'p');
    GError* error = nullptr;
    ASSERT_TRUE(secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, "elsewhere",
                                           oversized.c_str(), nullptr, &error, "account",
                                           kAccount.c_str(), nullptr))
        << (error != nullptr ? error->message : "");
    EXPECT_EQ(store_->recall(kAccount), std::nullopt);
    EXPECT_TRUE(log_.has("The remembered password is ignored: the password is longer than 1024 "
                         "bytes. The player has to type it."));
}

} // namespace
