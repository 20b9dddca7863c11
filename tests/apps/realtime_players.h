#pragma once

// Two game clients (Apps with the game's scenes) on a real ludo-server at real speed, for the
// tests that must see what players see over time: silences, presence, invitations.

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

namespace realtime_players {

// Real time: silences and timeouts must be as long on the wire as they are in the game.
constexpr double kRealSpeed = 1.0;
constexpr double kStepSeconds = 20.0;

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

class RealtimePlayersTest : public ::testing::Test {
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

    // Both sign in as guests, as a person would, and reach the menu.
    void signInBoth() {
        ASSERT_TRUE(until(
            [&] { return alice().shown("GuestLoginButton") && bob().shown("GuestLoginButton"); },
            kStepSeconds));
        ASSERT_TRUE(alice().click("GuestLoginButton"));
        ASSERT_TRUE(bob().click("GuestLoginButton"));
        ASSERT_TRUE(until(
            [&] {
                return bothInLobby() && alice().app.activeScene() == "MenuScene" &&
                       bob().app.activeScene() == "MenuScene";
            },
            kStepSeconds));
    }

    Client& alice() { return *clients[0]; }
    Client& bob() { return *clients[1]; }

    testing_support::TempDir dir;
    std::unique_ptr<ServerProcess> server;
    std::uint16_t port = 0;
    int serverRuns = 0;
    engine::World world;
    std::vector<std::unique_ptr<Client>> clients;
};

} // namespace realtime_players
