/*
 * Checks how PlayFabManager registers itself, loads the player's record and moves from the login
 * scene to the menu. The fixture provides the fake backend and the clock, loads the login scene
 * and then adds a manager with a signed-in player. A load is requested in one call and its result
 * is read after the world has stepped. Entering the menu further depends on the two room flags,
 * which the tests set by hand in place of a real connection.
 */
#include "account/play_fab_manager.h"

#include "core/game_manager.h"
#include "core/player_data.h"

#include "tests/support/fake_backend.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using testing_support::BackendOperation;
using testing_support::FakeBackend;
using testing_support::userData;

// A signed-in player's App in the login scene, with the manager on a scene element, a backend
// and a wall clock pinned at the Unix epoch.
class PlayFabManagerTest : public ::testing::Test {
  protected:
    static constexpr const char* kPlayer = "8E2A41F07C5B3D19";

    PlayFabManagerTest() {
        app.provide<BackendClient>(backend);
        app.provide(std::make_shared<WallClock>(
            WallClock{[] { return std::chrono::system_clock::time_point{}; }}));
        app.registerScene("LoginSplash", [](engine::Element&) {});
        app.registerScene("MenuScene", [](engine::Element&) {});
        app.LoadScene("LoginSplash");
        // The step lets the requested scene load take place before the manager is added, so that
        // the manager starts out in the login scene.
        world.step();
        manager =
            &app.sceneRoot().createChild("Managers").createChild("PlayFab").add<PlayFabManager>();
        manager->PlayFabId = kPlayer;
        backend->signIn(kPlayer);
    }

    // The own record as a finished load leaves it.
    void loadOwnRecord(UserData stored) {
        backend->setUserData(kPlayer, std::move(stored));
        // The answer is not there when the call returns; the step below brings it in.
        manager->getPlayerDataRequest();
        world.step();
    }

    engine::World world;
    engine::App& app = world.addApp({.name = "player", .seed = 3});
    engine::App::Scope scope{app};
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>(app);
    GameManager& game = GameManager::Instance();
    PlayFabManager* manager = nullptr;
};

TEST_F(PlayFabManagerTest, RegistersItselfAndOutlivesSceneLoads) {
    EXPECT_EQ(game.playfabManager.get(), manager);
    app.LoadScene("MenuScene");
    world.step();
    ASSERT_EQ(app.activeScene(), "MenuScene");
    // The same pointer is expected after the load, so a manager destroyed and created anew with
    // the menu would fail here.
    EXPECT_EQ(game.playfabManager.get(), manager);
}

TEST_F(PlayFabManagerTest, LoadReplacesTheRecordAndEntersTheMenuOnceTheLobbyIsJoined) {
    // A record with a different balance is put in place first, so that reading 5000 later proves a
    // replacement.
    game.myPlayerData = std::make_shared<MyPlayerData>(userData({{"Coins", "1"}}));
    loadOwnRecord(userData({{"Coins", "5000"}, {"PlayerName", "Ann"}}));
    EXPECT_EQ(backend->userDataRequests(), std::vector<std::string>{kPlayer});
    EXPECT_EQ(game.myPlayerData->GetCoins(), 5000);
    EXPECT_EQ(game.nameMy, "Ann");

    world.advance(1.0);
    EXPECT_EQ(app.activeScene(), "LoginSplash") << "neither master server nor lobby";
    // The flags are tried one at a time, in both orders, because the menu needs both of them at
    // the same moment.
    manager->rooms.isInMaster = true;
    world.advance(1.0);
    EXPECT_EQ(app.activeScene(), "LoginSplash") << "master server without lobby";
    manager->rooms.isInMaster = false;
    manager->rooms.isInLobby = true;
    world.advance(1.0);
    EXPECT_EQ(app.activeScene(), "LoginSplash") << "lobby without master server";

    manager->rooms.isInMaster = true;
    world.advance(0.1);
    EXPECT_EQ(app.activeScene(), "MenuScene") << "at the next check, within 0.1 s";
    world.advance(5.0);
    EXPECT_EQ(app.log().count("Scene loaded: MenuScene"), 1u) << "the wait ends with the load";
    EXPECT_EQ(game.playfabManager.get(), manager);
}

TEST_F(PlayFabManagerTest, FailedLoadIsLoggedAndStaysOnTheLoadingScreen) {
    // Holds the same object, not a copy of its contents, so the comparison below shows that the
    // failed load left the record in place.
    const auto placeholder = game.myPlayerData;
    backend->failWith(BackendOperation::GetUserData, {1001, "Session expired"});
    // Both room conditions are met beforehand, which leaves the failed load as the thing that
    // keeps the menu closed.
    manager->rooms.isInMaster = manager->rooms.isInLobby = true;
    manager->getPlayerDataRequest();

    world.advance(5.0);
    EXPECT_TRUE(app.log().has("Data updated error Session expired"));
    EXPECT_EQ(game.myPlayerData, placeholder);
    EXPECT_EQ(app.activeScene(), "LoginSplash");
    EXPECT_EQ(backend->userDataRequests().size(), 1u) << "not repeated";
}

} // namespace
