#include "tests/ui/menu_fixture.h"

#include "core/game_manager.h"
#include "scenes/connection_lost_window.h"

#include "engine/device.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using menu_testing::MenuClient;
using menu_testing::MenuTest;

const std::string kWindow = "ConnectionLostWindow/Canvas";
const std::string kWait = "MatchPlayersCanvas";

class ConnectionLostTest : public MenuTest {
  protected:
    void playTwoSeats(MenuClient& c) {
        ASSERT_TRUE(c.click("MenuCanvas/TwoPlayerButton"));
        ASSERT_TRUE(c.click("GameConfiguration/PlayButton"));
    }
};

// A lost room connection ends the wait and says so; PLAY before it is back closes the wait at
// once and says so again; the player dismisses the window, and once the connection is back
// PLAY finds a room.
TEST_F(ConnectionLostTest, ALostConnectionEndsTheWaitAndTheMenuWorksOnceItIsBack) {
    addClients({"AAAA000000000001"});
    MenuClient& a = client(0);
    EXPECT_FALSE(a.shown(kWindow));
    playTwoSeats(a);
    ASSERT_TRUE(runUntil([&] { return a.room->InRoom(); }, 2.0));
    EXPECT_TRUE(a.shown(kWait));

    a.inScope([&] { a.room->Disconnect(); });
    world.advance(0.1);
    EXPECT_TRUE(a.shown(kWindow));
    EXPECT_FALSE(a.shown(kWait));
    EXPECT_TRUE(a.click(kWindow + "/OkButton"));
    EXPECT_FALSE(a.shown(kWindow));

    playTwoSeats(a);
    world.advance(0.2);
    EXPECT_FALSE(a.shown(kWait)) << "no wait for a room that cannot be asked for";
    EXPECT_TRUE(a.shown(kWindow));
    EXPECT_TRUE(a.click(kWindow + "/OkButton"));

    ASSERT_TRUE(runUntil([&] { return a.manager->rooms.isInLobby; }, 3.0));
    playTwoSeats(a);
    EXPECT_TRUE(runUntil([&] { return a.room->InRoom(); }, 2.0));
    EXPECT_TRUE(a.shown(kWait));
}

TEST_F(ConnectionLostTest, ShowsAtOnceWhenTheDeviceHasNoNetworkAsItIsMade) {
    engine::App& app = world.addApp({.name = "offline", .seed = 1});
    engine::App::Scope scope(app);
    app.device().setReachability(engine::Reachability::NotReachable);
    buildConnectionLostWindow(app.sceneRoot());
    world.advance(0.1);
    const engine::Element* window = app.find(kWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->activeInHierarchy());
    EXPECT_TRUE(GameManager::Instance().connectionLost);
}

} // namespace
