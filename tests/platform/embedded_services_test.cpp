/*
 * Runs the services embedded in the game as real clients would meet them: one service set opened
 * on a temporary folder, given to two simulated games that share one World. Requests and callbacks
 * complete while that World runs, so a test starts an action, runs the World until the expected
 * entry appears in a game's log, and then checks it. A game must sign in before it connects,
 * because its player id and token go into the connection. Other tests call the backend and hubs
 * directly to watch sessions expire, reopen a folder to find its data again, and open folders that
 * cannot work.
 */
#include "embedded/embedded_services.h"

#include "core/static_strings.h"
#include "online/room_event_stream.h"
#include "tests/platform/client_requests.h"
#include "tests/support/temp_dir.h"

#include "engine/behaviour.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;

using platform_tests::request;
using platform_tests::requestDone;
using platform_tests::succeeded;

const std::string kTitleId(StaticStrings::PlayFabTitleID);
const std::string kRoomAppId(StaticStrings::PhotonAppID);
const std::string kChatAppId(StaticStrings::PhotonChatID);
// Used by every login that names no other version. The refusal test passes "0.9" as a foreign
// version, so the two must differ.
const std::string kVersion(StaticStrings::GameVersion);

// Opening yields either the services or a message. A message is recorded as a non-fatal failure,
// since gtest's fatal macros cannot be used in a function that returns a value; the caller gets
// null and has to assert on it before use.
std::unique_ptr<EmbeddedServices> openOn(const fs::path& dir) {
    auto opened = EmbeddedServices::open(dir);
    if (const auto* problem = std::get_if<std::string>(&opened)) {
        ADD_FAILURE() << "the services did not open: " << *problem;
        return nullptr;
    }
    // The variant only lends out a reference to its unique_ptr, which cannot be copied, so
    // ownership has to be moved out.
    return std::move(std::get<std::unique_ptr<EmbeddedServices>>(opened));
}

// The game services its chat client once a frame; so does this.
class ChatPump : public engine::Behaviour {
  protected:
    void Update() override { app().service<ChatClient>().Service(); }
};

// One game given the embedded services, reached only through the interfaces the game uses.
struct Game {
    // The callbacks set here capture this and append to seen, so a Game has to stay at one address
    // while its clients can still call back. The tests keep it behind a unique_ptr or as a local
    // that is never moved.
    Game(engine::World& world, EmbeddedServices& services, const std::string& name)
        : world(world), app(world.addApp({.name = name})) {
        // Has to come before the first room() or chat(), which look the clients up in the App.
        services.provideTo(app);
        app.persistentRoot().createChild("ChatPump").add<ChatPump>();
        RoomCallbacks& rooms = room().callbacks;
        rooms.OnConnectedToMaster = [this] { seen.push_back("master"); };
        rooms.OnJoinedRoom = [this] { seen.push_back("joined " + room().CurrentRoomName()); };
        rooms.OnPlayerEnteredRoom = [this](const RoomPlayer& p) {
            seen.push_back("entered " + p.UserId);
        };
        rooms.OnDisconnected = [this](const std::string& reason) {
            seen.push_back("room gone: " + reason);
        };
        ChatCallbacks& talk = chat().callbacks;
        talk.OnConnected = [this] { seen.push_back("chat"); };
        talk.OnPrivateMessage = [this](const std::string& sender, const std::string& message,
                                       const std::string&) {
            seen.push_back("message from " + sender + ": " + message);
        };
        talk.OnDisconnected = [this](const std::string& reason) {
            seen.push_back("chat gone: " + reason);
        };
    }

    // The clients are looked up on each call and not stored, so these work only once the services
    // have been provided to the App.
    BackendClient& backend() { return app.service<BackendClient>(); }
    RoomClient& room() { return app.service<RoomClient>(); }
    ChatClient& chat() { return app.service<ChatClient>(); }

    // A guest sign-in bound to `device`; false when it was refused.
    bool signIn(const std::string& device, bool createAccount = true) {
        // A refusal is already a test failure through EXPECT_TRUE; the false result only lets the
        // caller stop early. On refusal playerId keeps its earlier value.
        auto login = request<LoginResult>(world, app, [&](auto onResult, auto onError) {
            backend().LoginWithCustomID(device, createAccount, onResult, onError);
        });
        EXPECT_TRUE(succeeded(login));
        if (!login.ok())
            return false;
        playerId = login.value->PlayFabId;
        return true;
    }

    // A realtime token the backend issues for `appId`.
    std::string tokenFor(const std::string& appId) {
        // A failed request is recorded as a failure and gives an empty string, so the test carries
        // on to its next check.
        auto token = request<std::string>(world, app, [&](auto onResult, auto onError) {
            backend().GetPhotonAuthenticationToken(appId, onResult, onError);
        });
        EXPECT_TRUE(succeeded(token));
        return token.value.value_or("");
    }

    // Takes the player id from the last successful signIn, so calling it earlier sends an empty
    // id. Tests swap in another app id, token or version to build a login that should be refused.
    RealtimeLogin login(const std::string& appId, const std::string& token,
                        const std::string& version = kVersion) const {
        return {appId, version, playerId, token};
    }

    bool saw(const std::string& entry) const {
        return std::find(seen.begin(), seen.end(), entry) != seen.end();
    }
    bool sawPrefix(const std::string& prefix) const {
        // rfind with position 0 can match only at the start, so "room gone: " matches "room gone:
        // The token was refused" but not an entry that has it further in.
        return std::any_of(seen.begin(), seen.end(),
                           [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    }

    engine::World& world;
    engine::App& app;
    std::string playerId;
    // Callbacks of both clients land here in arrival order, as text such as "master", "joined
    // embedded-table" or "chat gone: " plus a reason. Nothing removes entries, so a test that
    // waits twice for the same text must clear it in between.
    std::vector<std::string> seen;
};

class EmbeddedServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use services
        // and both games without checking them.
        services = openOn(dir.path());
        ASSERT_TRUE(services);
        world = std::make_unique<engine::World>();
        host = std::make_unique<Game>(*world, *services, "host");
        guest = std::make_unique<Game>(*world, *services, "guest");
        // Time inside the services advances with the host's App; the guest only uses them.
        services->tickOn(host->app);
    }

    // False means the condition was still unmet when the limit ran out, so callers assert on the
    // result.
    bool runUntil(const std::function<bool()>& done) { return world->runUntil(done, 5); }

    // Members are destroyed in reverse order: the games, the World, the services and last this
    // folder, which the services were opened on.
    testing_support::TempDir dir;
    // The services outlive the Apps they were given to.
    std::unique_ptr<EmbeddedServices> services;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<Game> host;
    std::unique_ptr<Game> guest;
};

TEST_F(EmbeddedServicesTest, TwoGamesSignInMeetInARoomAndTalkOnChat) {
    ASSERT_TRUE(host->signIn("host-device"));
    ASSERT_TRUE(guest->signIn("guest-device"));
    // Two devices must give two players, or the later checks on who entered and who wrote would
    // prove nothing.
    ASSERT_NE(host->playerId, guest->playerId);
    const std::string hostToken = host->tokenFor(kRoomAppId);
    const std::string guestToken = guest->tokenFor(kRoomAppId);

    host->room().Connect(host->login(kRoomAppId, hostToken));
    guest->room().Connect(guest->login(kRoomAppId, guestToken));
    // Chat takes the tokens issued for the room service.
    host->chat().Connect(host->login(kChatAppId, hostToken));
    guest->chat().Connect(guest->login(kChatAppId, guestToken));
    // The four connections finish in no fixed order, so all are awaited before a room is created.
    // The logs are printed on a timeout to show which one is lacking.
    ASSERT_TRUE(runUntil([&] {
        return host->saw("master") && guest->saw("master") && host->saw("chat") &&
               guest->saw("chat");
    })) << ::testing::PrintToString(host->seen)
        << ::testing::PrintToString(guest->seen);

    RoomOptions options;
    options.MaxPlayers = 2;
    host->room().CreateRoom("embedded-table", options);
    // The guest may join only once the room exists, which the host's own join confirms.
    ASSERT_TRUE(runUntil([&] { return host->saw("joined embedded-table"); }));
    guest->room().JoinRoom("embedded-table");
    // By the time the host hears of the guest, the guest's own join must already be logged; the
    // next line asserts this without running the World further.
    ASSERT_TRUE(runUntil([&] { return host->saw("entered " + guest->playerId); }));
    ASSERT_TRUE(guest->saw("joined embedded-table"));

    // The game's controllers hear the room through the App's event stream.
    engine::Lifetime listener;
    std::vector<std::string> heard;
    // to_string prints the code as a number, where streaming a uint8_t would print a character. If
    // the guest's actor number is 2, the entry reads "50 4;1 from 2"; content that is not a string
    // shows as "?".
    host->app.single<RoomEventStream>().subscribe(
        listener, [&](std::uint8_t code, const RoomContent& content, int sender) {
            const auto* text = std::get_if<std::string>(&content);
            heard.push_back(std::to_string(code) + " " + (text ? *text : "?") + " from " +
                            std::to_string(sender));
        });
    guest->room().RaiseEvent(50, std::string("4;1"));
    ASSERT_TRUE(runUntil([&] { return !heard.empty(); }));
    // Comparing the whole list also catches an event that was delivered twice by this point.
    EXPECT_EQ(heard, std::vector<std::string>{"50 4;1 from " +
                                              std::to_string(guest->room().LocalActorNumber())});

    host->chat().SendPrivateMessage(guest->playerId, "good game");
    ASSERT_TRUE(
        runUntil([&] { return guest->saw("message from " + host->playerId + ": good game"); }));
}

// Each hub serves this build's identity only, and tokens for the room service only.
TEST_F(EmbeddedServicesTest, EachServiceRefusesAnotherServicesIdentity) {
    ASSERT_TRUE(host->signIn("host-device"));
    const std::string roomToken = host->tokenFor(kRoomAppId);
    const std::string chatToken = host->tokenFor(kChatAppId);
    // Each row asks one hub for a connection it must refuse; rooms picks the client, and reason is
    // the start of the expected message, leaving the rest of its wording free.
    struct Case {
        const char* what;
        bool rooms;
        RealtimeLogin login;
        const char* reason;
    };
    const Case cases[] = {
        {"rooms asked with the chat app id", true, host->login(kChatAppId, roomToken),
         "This server does not serve the application"},
        {"rooms asked with another version", true, host->login(kRoomAppId, roomToken, "0.9"),
         "This game's version '0.9' is not served here"},
        {"chat asked with the rooms app id", false, host->login(kRoomAppId, roomToken),
         "This server does not serve the application"},
        {"chat given a token issued for chat", false, host->login(kChatAppId, chatToken),
         "The token was refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the "room gone: " left by the first row would end the second row's wait at
        // once.
        host->seen.clear();
        const std::string gone = c.rooms ? "room gone: " : "chat gone: ";
        if (c.rooms)
            host->room().Connect(c.login);
        else
            host->chat().Connect(c.login);
        // Waits for any disconnect and compares the reason afterwards, so a wrong reason shows as
        // a mismatch with the log and not as a timeout.
        ASSERT_TRUE(runUntil([&] { return host->sawPrefix(gone); }));
        EXPECT_TRUE(host->sawPrefix(gone + c.reason)) << ::testing::PrintToString(host->seen);
        EXPECT_FALSE(host->room().IsConnected());
        EXPECT_FALSE(host->chat().IsConnected());
    }
}

// A session whose client went quiet is ended by the ticking App's clock, on both hubs.
TEST_F(EmbeddedServicesTest, SilentSessionsEndOnTheTickingAppsClock) {
    // Talks to the backend and hubs directly, since a Game's clients could keep the sessions
    // alive.
    auto login = services->backend().loginWithCustomId(kTitleId, "quiet-device", true);
    ASSERT_TRUE(std::holds_alternative<backend::Login>(login));
    const auto& quiet = std::get<backend::Login>(login);
    auto token = services->backend().getRealtimeToken(quiet.sessionTicket, kRoomAppId);
    ASSERT_TRUE(std::holds_alternative<std::string>(token));
    // The sessions start on the World's clock, the same one that advance moves later.
    const auto now = realtime::Time(world->now() / 1000);
    auto room = services->roomHub().connect(
        {quiet.playerId, std::get<std::string>(token), kRoomAppId, kVersion}, now);
    auto chat = services->chatHub().connect(
        {quiet.playerId, std::get<std::string>(token), kChatAppId, kVersion}, now);
    ASSERT_TRUE(std::holds_alternative<realtime::SessionId>(room));
    ASSERT_TRUE(std::holds_alternative<realtime::SessionId>(chat));
    const auto roomSession = std::get<realtime::SessionId>(room);
    const auto chatSession = std::get<realtime::SessionId>(chat);
    // Empties the queues of whatever connecting left there, so later drains show only what
    // followed.
    services->roomHub().drain(roomSession);
    services->chatHub().drain(chatSession);

    // Steps add up: 9.5 and then 1.0 put the second check at 10.5 seconds of silence, so the limit
    // must lie between the two. Draining at 9.5 must not count as a sign of life, or the sessions
    // would outlast the second check.
    const auto endedWithin = [&](double seconds) {
        world->advance(seconds);
        const auto roomMessages = services->roomHub().drain(roomSession);
        const auto chatMessages = services->chatHub().drain(chatSession);
        const bool roomEnded = !roomMessages.empty() &&
                               std::holds_alternative<realtime::Disconnected>(roomMessages.back());
        const bool chatEnded = !chatMessages.empty() &&
                               std::holds_alternative<realtime::Disconnected>(chatMessages.back());
        // Reports one hub ending before the other, which the combined result alone would hide as a
        // plain false.
        EXPECT_EQ(roomEnded, chatEnded);
        return roomEnded && chatEnded;
    };
    EXPECT_FALSE(endedWithin(9.5));
    EXPECT_TRUE(endedWithin(1.0));
}

TEST(EmbeddedServicesData, PlayerDataSurvivesReopeningTheFolder) {
    testing_support::TempDir dir;
    std::string playerId;
    {
        // The block ends the first run completely, game, World and services, before the folder is
        // opened again, so what the second run reads must come from disk.
        auto services = openOn(dir.path());
        ASSERT_TRUE(services);
        engine::World world;
        Game game(world, *services, "first run");
        ASSERT_TRUE(game.signIn("kept-device"));
        playerId = game.playerId;
        auto written = requestDone(world, game.app, [&](auto onDone, auto onError) {
            game.backend().UpdateUserData({{"Coins", "2750"}}, DataPermission::Public, onDone,
                                          onError);
        });
        ASSERT_TRUE(succeeded(written));
    }
    auto services = openOn(dir.path());
    ASSERT_TRUE(services);
    engine::World world;
    Game game(world, *services, "second run");
    // With account creation off, this succeeds only if the device's account was kept.
    ASSERT_TRUE(game.signIn("kept-device", false));
    EXPECT_EQ(game.playerId, playerId);
    auto read = request<UserData>(world, game.app, [&](auto onResult, auto onError) {
        game.backend().GetUserData(playerId, onResult, onError);
    });
    ASSERT_TRUE(succeeded(read));
    // Stops here if the key is absent, because at() would throw.
    ASSERT_TRUE(read.value->contains("Coins"));
    EXPECT_EQ(read.value->at("Coins").value, "2750");
}

TEST(EmbeddedServicesOpen, AnUnusableFolderIsRefusedWithAClearMessage) {
    testing_support::TempDir dir;
    // A regular file cannot hold a subfolder, so "data" beneath it can never be created.
    const fs::path file = dir.path() / "not-a-folder";
    std::ofstream(file) << "x";
    const fs::path corrupt = dir.path() / "corrupt";
    fs::create_directories(corrupt);
    // SQLite files begin with a fixed header, which 4096 letters z do not have. The temporary
    // stream closes at the end of the statement, so the bytes are written before the folder is
    // opened.
    std::ofstream(corrupt / "backend.sqlite3") << std::string(4096, 'z');
    struct Case {
        fs::path folder;
        std::string says;
    };
    const Case cases[] = {
        {file / "data", (file / "data").string()},
        {corrupt, "backend.sqlite3"},
        {fs::path(), "set HOME or XDG_DATA_HOME"},
    };
    // Each message must name what the player can act on: the folder, the database file or the
    // variables to set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        auto opened = EmbeddedServices::open(c.folder);
        const auto* problem = std::get_if<std::string>(&opened);
        ASSERT_NE(problem, nullptr);
        EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
    }
}

} // namespace
