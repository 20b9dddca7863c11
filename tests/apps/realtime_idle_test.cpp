// Two game clients on a real ludo-server at real speed, with long silences: they stay connected
// through 40 s of silence in the lobby and 40 s in a private room, and the room's next event
// still reaches the other. A stopped server is shown to the player within seconds; once it is
// back on the same address the client is in the lobby again and can play.

#include "account/connection_lost_window.h"
#include "account/play_fab_manager.h"
#include "client/client_services.h"
#include "client/paced_run.h"
#include "core/game_manager.h"
#include "platform/room_client.h"
#include "scenes/game_scenes.h"
#include "server/process/server_process.h"

#include "tests/support/temp_dir.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/widgets.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Real time: the silences must be as long on the wire as they are in the game.
constexpr double kRealSpeed = 1.0;
constexpr double kSilenceSeconds = 40.0;
constexpr double kStepSeconds = 20.0;
// What "at once" may take: the client notices a closed connection in the frame after it.
constexpr double kNoticeSeconds = 5.0;
// Paced reconnection: the first attempts come after 1, 2 and 4 s.
constexpr double kBackSeconds = 15.0;

const std::string kLostWindow = std::string(ConnectionLostWindow::ElementName) + "/Canvas";

struct Client {
    Client(engine::World& world, const std::filesystem::path& home, const std::string& name,
           std::uint64_t seed)
        : app(world.addApp({.name = name, .seed = seed, .settingsFile = home / "settings"})) {}

    PlayFabManager* manager() const {
        engine::App::Scope scope(app);
        return GameManager::Instance().playfabManager.get();
    }
    GameManager& game() const {
        engine::App::Scope scope(app);
        return GameManager::Instance();
    }
    RoomClient& room() const { return app.service<RoomClient>(); }
    bool inLobby() const {
        const PlayFabManager* playFab = manager();
        return playFab && playFab->rooms.isInLobby && room().InLobby();
    }
    bool shown(const std::string& path) const {
        const engine::Element* found = app.find(path);
        return found && found->activeInHierarchy();
    }
    bool click(const std::string& path) {
        engine::App::Scope scope(app);
        engine::Element* found = app.find(path);
        auto* button = found ? found->get<engine::Button>() : nullptr;
        return button && button->Click();
    }
    std::size_t losses() const { return app.log().count("Disconnected from the room service"); }

    // Declared before the App goes (the World owns it): the services outlive it.
    std::unique_ptr<client::ClientServices> services;
    engine::App& app;
};

class RealtimeIdleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        startServer("127.0.0.1:0");
        port = server->port();
        for (int i = 0; i < 2; ++i) {
            const std::string name = i == 0 ? "alice" : "bob";
            std::filesystem::create_directories(dir.path() / name);
            clients.push_back(std::make_unique<Client>(world, dir.path() / name, name, 700 + i));
        }
        for (auto& player : clients) {
            auto opened = client::ClientServices::remote(player->app, {"127.0.0.1", port});
            ASSERT_TRUE(std::holds_alternative<std::unique_ptr<client::ClientServices>>(opened));
            player->services = std::move(std::get<0>(opened));
            registerGameScenes(player->app);
            engine::App::Scope scope(player->app);
            player->app.LoadScene("LoginSplash");
        }
    }
    void TearDown() override {
        // The Apps close their connections before the server goes.
        clients.clear();
    }

    void startServer(const std::string& listen) {
        server = std::make_unique<ServerProcess>(
            LUDO_SERVER_BINARY,
            std::vector<std::string>{"--data", (dir.path() / "server").string(), "--listen", listen,
                                     "--threads", "2"},
            dir.path() / ("server" + std::to_string(++serverRuns) + ".log"));
    }

    // Runs on the real clock until `done`; false after `seconds`.
    bool until(const std::function<bool()>& done, double seconds) {
        return client::runPaced(world, kRealSpeed, done, seconds);
    }
    // Runs on the real clock for `seconds`, nothing asked of either client.
    void silence(double seconds) {
        until([] { return false; }, seconds);
    }

    bool bothInLobby() { return clients[0]->inLobby() && clients[1]->inLobby(); }

    Client& alice() { return *clients[0]; }
    Client& bob() { return *clients[1]; }

    testing_support::TempDir dir;
    std::unique_ptr<ServerProcess> server;
    std::uint16_t port = 0;
    int serverRuns = 0;
    engine::World world;
    std::vector<std::unique_ptr<Client>> clients;
};

TEST_F(RealtimeIdleTest, SilenceKeepsTheConnectionsAndALostServerIsShownAndComesBack) {
    // Both sign in as guests and reach the menu.
    ASSERT_TRUE(
        until([&] { return alice().shown("GuestLoginButton") && bob().shown("GuestLoginButton"); },
              kStepSeconds));
    ASSERT_TRUE(alice().click("GuestLoginButton"));
    ASSERT_TRUE(bob().click("GuestLoginButton"));
    ASSERT_TRUE(until(
        [&] {
            return bothInLobby() && alice().app.activeScene() == "MenuScene" &&
                   bob().app.activeScene() == "MenuScene";
        },
        kStepSeconds));

    // Silence in the lobby.
    silence(kSilenceSeconds);
    EXPECT_EQ(alice().losses(), 0u);
    EXPECT_EQ(bob().losses(), 0u);
    ASSERT_TRUE(bothInLobby());
    EXPECT_FALSE(alice().shown(kLostWindow));

    // The server stops: alice's player is told at once, then it comes back on the same address
    // and the menu works again.
    EXPECT_EQ(server->terminate(), 0);
    EXPECT_TRUE(until([&] { return alice().shown(kLostWindow); }, kNoticeSeconds))
        << "the connection-lost window did not show";
    EXPECT_FALSE(alice().inLobby());
    startServer("127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(until([&] { return bothInLobby(); }, kBackSeconds)) << "not back in the lobby";
    EXPECT_EQ(alice().app.activeScene(), "MenuScene");
    ASSERT_TRUE(alice().click(kLostWindow + "/OkButton")) << "the window cannot be dismissed";
    EXPECT_FALSE(alice().shown(kLostWindow));

    // Alice makes a private room, bob joins it by its code.
    {
        engine::App::Scope scope(alice().app);
        GameManager& game = alice().game();
        game.type = MyGameType::Private;
        game.payoutCoins = 500;
        game.requiredPlayers = 4;
        alice().manager()->CreatePrivateRoom();
    }
    ASSERT_TRUE(until([&] { return alice().room().InRoom(); }, kStepSeconds));
    const std::string code = alice().room().CurrentRoomName();
    {
        engine::App::Scope scope(bob().app);
        GameManager& game = bob().game();
        game.type = MyGameType::Private;
        game.JoinedByID = true;
        bob().room().JoinRoom(code);
    }
    ASSERT_TRUE(until([&] { return bob().room().InRoom() && alice().room().Players().size() == 2; },
                      kStepSeconds));

    // Silence in the room; then alice starts the match and her event brings bob into it.
    const std::size_t aliceLosses = alice().losses();
    const std::size_t bobLosses = bob().losses();
    silence(kSilenceSeconds);
    EXPECT_EQ(alice().losses(), aliceLosses);
    EXPECT_EQ(bob().losses(), bobLosses);
    ASSERT_TRUE(alice().room().InRoom());
    ASSERT_TRUE(bob().room().InRoom());
    {
        engine::App::Scope scope(alice().app);
        alice().manager()->StartGame();
    }
    EXPECT_TRUE(until(
        [&] {
            return alice().app.activeScene() == "GameScene" &&
                   bob().app.activeScene() == "GameScene";
        },
        kStepSeconds))
        << "the start did not reach bob";

    // In the match too, a lost server is shown at once.
    EXPECT_EQ(server->terminate(), 0);
    EXPECT_TRUE(until([&] { return alice().shown(kLostWindow) && bob().shown(kLostWindow); },
                      kNoticeSeconds));
}

} // namespace
