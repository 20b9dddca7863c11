// The game's connector against the real ludo-social over loopback, with the scripted browser
// standing in for the person: the log-in and its endings, the graph, shares and app requests,
// the login kept in the credential store, and a provider that is down or a token expired.
#include "platform/social/http_social_network.h"
#include "server/process/server_process.h"
#include "tests/platform/client_requests.h"
#include "tests/support/memory_credential_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificates.h"

#include "engine/world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::MemoryCredentialStore;

const std::vector<std::string> kPermissions{"public_profile", "email"};
constexpr const char* kInvitable =
    "/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)";

// One callback's arrival, checked as every answer of the SDK must come: once, on the main
// thread, in a frame of its App after the one that asked.
template <typename Result> struct Arrival {
    // Stays empty until the callback runs.
    std::optional<Result> result;
    // Counted rather than flagged, so that a second arrival of the same answer is noticed.
    int count = 0;
    std::uint64_t frame = 0;
    bool onMainThread = false;
};

// The person the scripted browser logs in as, and what it does on the consent page.
void browseAs(const std::string& email, const std::string& consent = "allow",
              const std::string& forgedState = "") {
    // These settings belong to the whole process and outlast a test, so all four are set or
    // cleared on each call.
    setenv("LUDO_BROWSER_EMAIL", email.c_str(), 1);
    setenv("LUDO_BROWSER_PASSWORD", "demo-password", 1);
    setenv("LUDO_BROWSER_CONSENT", consent.c_str(), 1);
    // Unset rather than set to empty, so a forged state from an earlier row does not reach the
    // next log-in.
    if (forgedState.empty())
        unsetenv("LUDO_BROWSER_STATE");
    else
        setenv("LUDO_BROWSER_STATE", forgedState.c_str(), 1);
}

// Holds one App with a credential store in memory, a clock the test can move, and a provider that
// is started on request. A test normally calls startProvider, opens a connector from settings()
// and runs init before asking anything. Connectors opened one after another share the App and the
// store, which is how a test plays several runs of the game.
class SocialConnectorTest : public testing::Test {
  protected:
    SocialConnectorTest() {
        // Provided before a test body can open a connector, so each connector here meets this
        // store and not a real keyring.
        app.provide<CredentialStore>(store);
        // Undoes whatever an earlier test in this process left in the environment.
        browseAs("ada@example.org");
    }

    // Must run before providerUrl() or settings(), since both ask provider_ for its port.
    void startProvider(std::vector<std::string> extra = {}) {
        // Port 0 lets the system choose a free port, so tests running side by side do not collide.
        // The chosen one is read back through provider_->port().
        std::vector<std::string> arguments{"--listen", "127.0.0.1:0", "--data",
                                           (folder_.path() / "social").string(), "--demo"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        provider_ = std::make_unique<ServerProcess>(LUDO_SOCIAL_BINARY, arguments,
                                                    folder_.path() / "social.log");
    }

    std::string providerUrl(const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(provider_->port());
    }

    SocialNetworkSettings settings() const {
        SocialNetworkSettings given;
        given.providerUrl = providerUrl();
        given.browser = LUDO_TEST_BROWSER;
        // Reads clock_ at each call, so moving the clock also affects connectors that are already
        // open. It holds this, so a connector must not use it after the fixture is gone.
        given.clock = [this] { return clock_.load(); };
        return given;
    }

    std::shared_ptr<HttpSocialNetwork> connector(SocialNetworkSettings given) {
        auto opened = HttpSocialNetwork::open(app, std::move(given));
        // open gives either the connector or a text saying why not. After the failure is recorded,
        // the std::get below throws and so ends the test.
        if (const auto* problem = std::get_if<std::string>(&opened))
            ADD_FAILURE() << *problem;
        return std::get<std::shared_ptr<HttpSocialNetwork>>(opened);
    }

    // Makes one call as game code would (its App current) and runs the world until the answer.
    template <typename Result, typename Ask> Arrival<Result> ask(Ask call, double seconds = 20) {
        // Shared with the callback, so the record stays valid however long the connector holds on
        // to that callback.
        auto arrival = std::make_shared<Arrival<Result>>();
        const auto mainThread = std::this_thread::get_id();
        const std::uint64_t askedIn = app.frameCount();
        {
            // The App is current only while the question is asked. The scope ends before the world
            // steps, so the answer cannot rely on it.
            engine::App::Scope scope(app);
            call([arrival, mainThread, this](const Result& result) {
                arrival->result = result;
                ++arrival->count;
                arrival->frame = app.frameCount();
                arrival->onMainThread = std::this_thread::get_id() == mainThread;
            });
        }
        // An answer given inside the call would reach game code before the call had returned to
        // it.
        EXPECT_EQ(arrival->count, 0) << "answered inside the call";
        EXPECT_TRUE(platform_tests::runUntil(
            world, [&] { return arrival->count > 0; }, seconds))
            << "no answer came";
        // Three more frames give a wrongly repeated answer time to show up in the count.
        for (int i = 0; i < 3; ++i)
            world.step();
        EXPECT_EQ(arrival->count, 1);
        // Compared with the frame noted before the call, so an answer in that same frame fails.
        EXPECT_GT(arrival->frame, askedIn);
        EXPECT_TRUE(arrival->onMainThread);
        return *arrival;
    }

    // Waits for the callback, which comes whether or not the provider could be reached. Tests
    // therefore check IsInitialized() separately.
    void init(SocialNetwork& social) {
        bool initialised = false;
        {
            engine::App::Scope scope(app);
            // Records each change of the game's visibility in order: false when it gives way to
            // the browser, true when it is back.
            social.Init([&] { initialised = true; },
                        [this](bool shown) { gameShown.push_back(shown); });
        }
        // Like the other answers, this one must wait for a later frame.
        EXPECT_FALSE(initialised);
        EXPECT_TRUE(platform_tests::runUntil(world, [&] { return initialised; }));
    }

    SocialLoginResult logIn(SocialNetwork& social) {
        // Goes through ask, so the rules for an answer's arrival are checked on each log-in as
        // well.
        return *ask<SocialLoginResult>([&](auto done) {
                    social.LogInWithReadPermissions(kPermissions, done);
                }).result;
    }

    GraphResult graph(SocialNetwork& social, const std::string& query,
                      GraphMethod method = GraphMethod::Get,
                      const std::map<std::string, std::string>& form = {}) {
        // Also goes through ask. The result is returned whether it carries an error or not, and
        // the caller decides which it expects.
        return *ask<GraphResult>([&](auto done) { social.API(query, method, done, form); }).result;
    }

    // Every line the App logged, for checks that a token never appears there.
    std::string logText() const {
        std::string text;
        // Each line ends with a newline, so counting newlines counts logged lines.
        for (const auto& line : app.log().lines())
            text += line.text + "\n";
        return text;
    }

    // Declared before provider_ and therefore destroyed after it, so the folder with the
    // provider's data and log is still there when provider_ goes.
    testing_support::TempDir folder_;
    std::unique_ptr<ServerProcess> provider_;
    // Atomic, so a connector may read the time on another thread while the test moves it.
    std::atomic<std::int64_t> clock_{1'800'000'000};
    engine::World world;
    // Refers to the App inside world, so it has to be declared after world.
    engine::App& app = world.addApp({});
    // Shared with the App, so a test can look at what was kept or make the store refuse.
    std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
    std::vector<bool> gameShown;
};

TEST_F(SocialConnectorTest, ALogInThroughTheBrowserOpensTheGraphSharesAndAppRequests) {
    startProvider();
    auto social = connector(settings());
    init(*social);
    ASSERT_TRUE(social->IsInitialized());
    EXPECT_FALSE(social->IsLoggedIn());

    const SocialLoginResult login = logIn(*social);
    ASSERT_EQ(login.error, "");
    EXPECT_FALSE(login.cancelled);
    // Hidden once and shown once. The exact list also proves that Init by itself did not touch the
    // game's visibility.
    EXPECT_EQ(gameShown, (std::vector<bool>{false, true}));
    const auto token = social->CurrentAccessToken();
    ASSERT_TRUE(token);
    EXPECT_FALSE(token->TokenString.empty());
    // Finds no character that is not a digit, so the id is a plain number in text form.
    EXPECT_EQ(token->UserId.find_first_not_of("0123456789"), std::string::npos) << token->UserId;

    const auto me = nlohmann::json::parse(graph(*social, "me?fields=name,email").RawResult);
    EXPECT_EQ(me["name"], "Ada");
    EXPECT_EQ(me["email"], "ada@example.org");
    // Written with a leading slash, unlike the query before it. Both forms must reach the same
    // graph.
    const auto picture = nlohmann::json::parse(
        graph(*social, "/me?fields=picture.width(200).height(200)").RawResult);
    const std::string url = picture["picture"]["data"]["url"];
    // The address of the picture must lead back to this provider, including the port chosen at
    // start.
    EXPECT_EQ(url.rfind(providerUrl() + "/picture/", 0), 0u) << url;

    // Ada's friends Bob and Cy have not authorised the game.
    const GraphResult invitable = graph(*social, kInvitable);
    ASSERT_EQ(invitable.error, "");
    const auto friends = nlohmann::json::parse(invitable.RawResult)["data"];
    // Asserted because the two entries are read by index below.
    ASSERT_EQ(friends.size(), 2u) << invitable.RawResult;
    EXPECT_EQ(friends[0]["name"], "Bob");
    const std::string bob = friends[0]["id"];
    const std::string cy = friends[1]["id"];

    // Uses ask directly, since requests and shares have result types of their own.
    const auto sent = ask<AppRequestResult>([&](auto done) {
        social->AppRequest("Play Ludo with me!", {bob, cy}, done);
    });
    ASSERT_EQ(sent.result->error, "");
    EXPECT_FALSE(sent.result->cancelled);
    // The result lists the people in the order in which they were asked.
    EXPECT_EQ(nlohmann::json::parse(sent.result->RawResult)["to"],
              nlohmann::json::array({bob, cy}));

    const auto shared = ask<ShareResult>([&](auto done) {
        social->ShareLink("https://play.example/store?id=ludo.zorvi", "I'm playing", "", done);
    });
    ASSERT_EQ(shared.result->error, "");
    EXPECT_FALSE(shared.result->cancelled);
    EXPECT_FALSE(shared.result->PostId.empty());

    // The token is kept in the credential store alone, and never logged.
    ASSERT_EQ(store->kept().size(), 1u);
    EXPECT_EQ(store->kept().begin()->first.find('@'), std::string::npos);
    // The first half of an entry is its account name and the second the kept text, which has to
    // contain the token for a later run to use it.
    EXPECT_NE(store->kept().begin()->second.find(token->TokenString), std::string::npos);
    EXPECT_EQ(logText().find(token->TokenString), std::string::npos) << logText();
}

// All rows use one connector, so anything a failed log-in left open would disturb the row after
// it.
TEST_F(SocialConnectorTest, CancelledRefusedAndFailedLogInsLeaveNoLogin) {
    startProvider();
    auto social = connector(settings());
    init(*social);
    const struct {
        const char* why;
        const char* email;
        const char* consent;
        const char* state;
        bool cancelled;
        // As in the other tables, an empty text matches anything, so the emptiness of the error is
        // compared separately.
        const char* error; // words in the error; empty when none
    } cases[] = {
        {"the consent page's cancel", "ada@example.org", "cancel", "", true, ""},
        {"another page's state", "ada@example.org", "allow", "forged-by-another-page", false,
         "state differs"},
        {"a wrong password: the browser gives up", "nobody@example.org", "allow", "", false,
         "ended with status 1"},
    };
    for (const auto& row : cases) {
        browseAs(row.email, row.consent, row.state);
        // The record grows with each log-in, so it is cleared to judge this row alone.
        gameShown.clear();
        const SocialLoginResult result = logIn(*social);
        EXPECT_EQ(result.cancelled, row.cancelled) << row.why;
        EXPECT_NE(result.error.find(row.error), std::string::npos)
            << row.why << ": " << result.error;
        EXPECT_EQ(result.error.empty(), !*row.error) << row.why;
        EXPECT_FALSE(social->IsLoggedIn()) << row.why;
        // However the log-in ended, the game must be shown again, or it would stay hidden behind
        // the browser.
        EXPECT_EQ(gameShown, (std::vector<bool>{false, true})) << row.why;
        EXPECT_TRUE(store->kept().empty()) << row.why;
    }
    // None of them got in the way of the next log-in.
    browseAs("ada@example.org");
    // browseAs has cleared the forged state and the wrong address, so this must succeed on the
    // same connector.
    EXPECT_EQ(logIn(*social).error, "");
    EXPECT_TRUE(social->IsLoggedIn());
}

TEST_F(SocialConnectorTest, TheLoginIsKeptForTheNextRunUntilLogOutOrExpiry) {
    startProvider();
    // Declared outside the block so it can be compared after the first connector is gone.
    std::string token;
    {
        // Destroyed at the end of the block without a LogOut, as when the game is simply closed.
        // The entry has to survive that.
        auto first = connector(settings());
        init(*first);
        ASSERT_EQ(logIn(*first).error, "");
        token = first->CurrentAccessToken()->TokenString;
    }
    auto second = connector(settings());
    // Opening alone restores nothing. The kept login is taken up during Init.
    EXPECT_FALSE(second->IsLoggedIn());
    init(*second);
    ASSERT_TRUE(second->IsLoggedIn());
    // The same token proves that the login was restored and not made anew.
    EXPECT_EQ(second->CurrentAccessToken()->TokenString, token);
    EXPECT_EQ(nlohmann::json::parse(graph(*second, "me?fields=name").RawResult)["name"], "Ada");

    // Past its lifetime on the game's clock it is no longer the current login, and the next
    // run forgets it.
    clock_ += 7200;
    EXPECT_FALSE(second->IsLoggedIn());
    EXPECT_NE(graph(*second, "me?fields=name").error.find("not logged in"), std::string::npos);
    auto third = connector(settings());
    init(*third);
    EXPECT_FALSE(third->IsLoggedIn());
    // The Init of third met the expired entry and removed it, not just ignored it.
    EXPECT_TRUE(store->kept().empty());

    // Back to the starting time, so that the log-in that follows is not judged on the advanced
    // clock.
    clock_ -= 7200;
    ASSERT_EQ(logIn(*third).error, "");
    ASSERT_EQ(store->kept().size(), 1u);
    // The checks below run without a world step, so LogOut must have cleared both the login and
    // the store by the time it returns.
    third->LogOut();
    EXPECT_FALSE(third->IsLoggedIn());
    EXPECT_TRUE(store->kept().empty());
    auto fourth = connector(settings());
    // A new connector finds nothing to restore, so logging out holds for later runs too.
    init(*fourth);
    EXPECT_FALSE(fourth->IsLoggedIn());
}

TEST_F(SocialConnectorTest, AStoreThatCannotKeepTheLoginLeavesItForThisRunWithOneLine) {
    startProvider();
    // Set before the connector is opened, so the refusal is in force from its first use of the
    // store.
    store->refuseWith("the keyring is locked");
    auto social = connector(settings());
    init(*social);
    // Failing to keep the login is not a failed log-in: the result has no error, and the token
    // works for the graph call below.
    ASSERT_EQ(logIn(*social).error, "");
    EXPECT_TRUE(social->IsLoggedIn());
    EXPECT_EQ(graph(*social, "me?fields=name").error, "");
    const std::string log = logText();
    EXPECT_NE(log.find("login is not remembered: the keyring is locked. It holds for this run"),
              std::string::npos)
        << log;
    // The line about the store must not give away the token it could not keep.
    EXPECT_EQ(log.find(social->CurrentAccessToken()->TokenString), std::string::npos);
}

// The rows fall into two groups. The first four reach the provider and carry its HTTP status. The
// last three are stopped by the connector, so their errors give a rule and no status: a path that
// climbs out, another host, and a form of over 20000 bytes against a limit of 16 KiB, which is
// 16384.
TEST_F(SocialConnectorTest, GraphRefusalsSayWhyAndBadQueriesAreNeverSent) {
    startProvider();
    auto social = connector(settings());
    init(*social);
    ASSERT_EQ(logIn(*social).error, "");
    const struct {
        std::string query;
        GraphMethod method;
        std::map<std::string, std::string> form;
        // Part of the expected error, enough to tell the provider's refusal from the connector's
        // own.
        const char* error;
    } cases[] = {
        {"me/albums", GraphMethod::Get, {}, "HTTP 404 (The graph has no such query"},
        {"me?fields=name,,id", GraphMethod::Get, {}, "HTTP 400"},
        {"me/apprequests", GraphMethod::Post, {{"to", "999"}, {"message", "hi"}}, "HTTP 400"},
        {"me/feed", GraphMethod::Post, {{"link", "javascript:alert(1)"}}, "HTTP 400"},
        {"../oauth/token", GraphMethod::Get, {}, "stays below the provider"},
        {"https://elsewhere.example/me", GraphMethod::Post, {}, "a path below the provider"},
        {"me/feed", GraphMethod::Post, {{"link", std::string(20000, 'x')}}, "larger than 16 KiB"},
    };
    for (const auto& row : cases) {
        const GraphResult result = graph(*social, row.query, row.method, row.form);
        EXPECT_NE(result.error.find(row.error), std::string::npos)
            << row.query << ": " << result.error;
    }
    // A refused share or request still comes as an error, never as a cancel.
    const auto share =
        ask<ShareResult>([&](auto done) { social->ShareLink("ftp://example.org", "", "", done); });
    // Game code treats a cancel as the person's choice, so a failure reported as one would go
    // unnoticed.
    EXPECT_FALSE(share.result->cancelled);
    EXPECT_NE(share.result->error.find("HTTP 400"), std::string::npos) << share.result->error;
    EXPECT_EQ(share.result->PostId, "");
}

TEST_F(SocialConnectorTest, AProviderThatIsDownLeavesTheSdkUninitialisedWithOneLine) {
    // Filled with the number of a port on which nothing listens.
    std::uint16_t closed = 0;
    {
        boost::asio::io_context io;
        // Binding to port 0 yields a port that was free a moment ago. The acceptor closes at the
        // end of the block, so a later connection there is refused at once instead of running into
        // a timeout.
        boost::asio::ip::tcp::acceptor acceptor(io,
                                                {boost::asio::ip::make_address_v4("127.0.0.1"), 0});
        closed = acceptor.local_endpoint().port();
    }
    // Filled in by hand, because settings() needs a running provider.
    SocialNetworkSettings given;
    given.providerUrl = "http://127.0.0.1:" + std::to_string(closed);
    given.browser = LUDO_TEST_BROWSER;
    auto social = connector(given);
    // The callback still arrives although the provider is down, so a game waiting for it is not
    // stuck.
    init(*social);
    EXPECT_FALSE(social->IsInitialized());
    const std::string log = logText();
    EXPECT_NE(log.find("cannot be used (cannot connect to 127.0.0.1:"), std::string::npos) << log;
    // Counts the newlines logText() adds, one for each logged line, so that an outage does not
    // flood the log.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

    // Calls after a failed Init are still answered, one frame or more later, with an error that
    // says why.
    const SocialLoginResult login = logIn(*social);
    EXPECT_NE(login.error.find("not available"), std::string::npos) << login.error;
    EXPECT_NE(graph(*social, "me").error.find("not available"), std::string::npos);
    // No browser was opened, so the game must not have been hidden either.
    EXPECT_TRUE(gameShown.empty());
    // Game code that wants no answer gives none; the refusal is then dropped.
    {
        engine::App::Scope scope(app);
        social->LogInWithReadPermissions(kPermissions, nullptr);
        social->API("me", GraphMethod::Get, nullptr);
    }
    // The refusals are due in these frames. Calling an empty callback would fail here.
    for (int i = 0; i < 3; ++i)
        world.step();
}

// No provider runs and the world is not stepped: open itself must return the reason.
TEST_F(SocialConnectorTest, SettingsThatCannotWorkAreRefusedAtOnce) {
    const struct {
        std::string url;
        std::string browser;
        std::string clientId;
        // Words the reason must contain, which shows that the intended setting was refused and not
        // another one.
        const char* why;
    } cases[] = {
        {"http://social.example", "xdg-open", "ludo-zorvi", "over https only"},
        {"https://social.example/?a=1", "xdg-open", "ludo-zorvi", "no query"},
        {"http://127.0.0.1:7360", "", "ludo-zorvi", "browser is empty"},
        {"http://127.0.0.1:7360", "xdg-open", "ludo zorvi", "client id"},
    };
    for (const auto& row : cases) {
        SocialNetworkSettings given;
        given.providerUrl = row.url;
        given.browser = row.browser;
        given.clientId = row.clientId;
        const auto opened = HttpSocialNetwork::open(app, given);
        const auto* problem = std::get_if<std::string>(&opened);
        // Asserted because the next line reads through the pointer.
        ASSERT_NE(problem, nullptr) << row.why;
        EXPECT_NE(problem->find(row.why), std::string::npos) << *problem;
    }
    SocialNetworkSettings unknownCa;
    unknownCa.providerUrl = "https://social.example";
    // The address is valid by itself, so the missing file is the only thing left to refuse. The
    // reason must name it.
    unknownCa.extraAuthorities = folder_.path() / "missing.pem";
    const auto opened = HttpSocialNetwork::open(app, unknownCa);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    EXPECT_NE(std::get<std::string>(opened).find("missing.pem"), std::string::npos);
}

TEST_F(SocialConnectorTest, ABrowserThatCannotStartOrNeverComesBackEndsTheLogIn) {
    startProvider();
    SocialNetworkSettings missing = settings();
    // A path inside the test's own folder, where nothing of that name exists.
    missing.browser = (folder_.path() / "no-such-browser").string();
    auto social = connector(missing);
    init(*social);
    const SocialLoginResult notStarted = logIn(*social);
    EXPECT_NE(notStarted.error.find("cannot start the browser command"), std::string::npos)
        << notStarted.error;
    // Starting the command failed, so the game must not have been hidden for a browser that did
    // not open.
    EXPECT_TRUE(gameShown.empty());

    // A command that hands the page on and ends well leaves the wait to the redirect, which
    // never comes.
    SocialNetworkSettings handsOn = settings();
    // The standard command that does nothing and exits with status 0.
    handsOn.browser = "true";
    // Kept short so the test does not sit through the normal wait. The same number must appear in
    // the error.
    handsOn.redirect.wait = std::chrono::milliseconds(800);
    // Replaces the first connector, which is released here.
    social = connector(handsOn);
    init(*social);
    const SocialLoginResult timedOut = logIn(*social);
    EXPECT_NE(timedOut.error.find("no answer came from the browser within 800 ms"),
              std::string::npos)
        << timedOut.error;
    // Running out of time is an error and not a cancel, since nobody chose to stop.
    EXPECT_FALSE(timedOut.cancelled);
    // The failed start before this added nothing, so the list holds this log-in alone.
    EXPECT_EQ(gameShown, (std::vector<bool>{false, true}));
}

TEST_F(SocialConnectorTest, NothingArrivesAfterTheConnectorOrItsAppIsGone) {
    startProvider();
    SocialNetworkSettings handsOn = settings();
    // With this command no redirect comes, so the first log-in stays open for as long as the test
    // needs it.
    handsOn.browser = "true";
    auto social = connector(handsOn);
    init(*social);
    // Counts answers from all the callbacks in this test. Only the refused second log-in may add
    // to it, so it must stay at 1 to the end.
    int answers = 0;
    {
        engine::App::Scope scope(app);
        social->LogInWithReadPermissions(kPermissions,
                                         [&](const SocialLoginResult&) { ++answers; });
        // A second log-in while the first waits in the browser is refused, not started.
        social->LogInWithReadPermissions(kPermissions, [&](const SocialLoginResult& second) {
            EXPECT_NE(second.error.find("already open in the browser"), std::string::npos);
            ++answers;
        });
    }
    // The refusal comes within a frame or so, while the first log-in is still waiting.
    platform_tests::runUntil(
        world, [&] { return answers == 1; }, 2);
    EXPECT_EQ(answers, 1);
    // Drops the test's only reference while that log-in is open. The frames that follow would
    // deliver a late answer if one had been left behind.
    social.reset();
    for (int i = 0; i < 20; ++i)
        world.step();
    EXPECT_EQ(answers, 1);

    // An App that stops first takes its connector with it, a log-in and a call still open.
    {
        // A separate world, so that it can be destroyed within this test together with its App.
        engine::World other;
        engine::App& stopping = other.addApp({});
        auto owned = HttpSocialNetwork::open(stopping, handsOn);
        auto connector = std::get<std::shared_ptr<HttpSocialNetwork>>(std::move(owned));
        // From here the App holds the connector as well.
        stopping.provide<SocialNetwork>(connector);
        bool initialised = false;
        connector->Init([&] { initialised = true; }, nullptr);
        platform_tests::runUntil(other, [&] { return initialised; });
        ASSERT_TRUE(connector->IsInitialized());
        // Declared after the world, so it ends before the world and its App are destroyed.
        engine::App::Scope scope(stopping);
        connector->LogInWithReadPermissions(kPermissions,
                                            [&](const SocialLoginResult&) { ++answers; });
        connector->API("me", GraphMethod::Get, [&](const GraphResult&) { ++answers; });
        // Leaves the App's reference to keep the connector alive, so it is the end of the App that
        // takes it down, with a log-in and a graph call unanswered.
        connector.reset();
    }
    EXPECT_EQ(answers, 1);
}

// The same provider is tried twice, once with its test authority given and once without, so the
// authority is what makes the difference.
TEST_F(SocialConnectorTest, AnHttpsProviderIsCheckedWithTheGivenAuthorities) {
    testing_support::TestCertificates certificates;
    startProvider({"--tls-cert", certificates.good().certificate.string(), "--tls-key",
                   certificates.good().key.string()});
    // The scripted browser connects to the provider itself and needs the authority too. The
    // variable is removed once the log-in is done, so it does not reach other tests.
    setenv("LUDO_BROWSER_CA", certificates.authority().c_str(), 1);
    SocialNetworkSettings trusting = settings();
    // settings() gives an http address, so the scheme is replaced. The port stays the same.
    trusting.providerUrl = providerUrl("https");
    trusting.extraAuthorities = certificates.authority();
    auto social = connector(trusting);
    init(*social);
    ASSERT_TRUE(social->IsInitialized());
    ASSERT_EQ(logIn(*social).error, "");
    EXPECT_EQ(nlohmann::json::parse(graph(*social, "me?fields=name").RawResult)["name"], "Ada");
    unsetenv("LUDO_BROWSER_CA");

    // extraAuthorities is left unset, so nothing vouches for the test certificate.
    SocialNetworkSettings doubting = settings();
    doubting.providerUrl = providerUrl("https");
    auto refused = connector(doubting);
    init(*refused);
    // An unverified certificate has the same effect as a provider that is down: Init still
    // answers, but the SDK stays uninitialised and the log gives the cause.
    EXPECT_FALSE(refused->IsInitialized());
    EXPECT_NE(logText().find("certificate"), std::string::npos) << logText();
}

} // namespace
