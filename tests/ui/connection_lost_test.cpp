/*
 * Tests the window that reports a lost connection. One test drops the room connection of a whole
 * menu client and follows it until PLAY works again. The others build the window alone in an app,
 * once for a device without network and once for a server that refuses at the start. The tests
 * move the world's time themselves with advance() and runUntil(), and check the window between
 * these steps.
 */
#include "tests/ui/menu_fixture.h"

#include "core/game_manager.h"
#include "scenes/connection_lost_window.h"
#include "ui/connection_lost_controller.h"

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
    // A failed ASSERT ends only this helper, not the test that called it.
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

    // PLAY is pressed again before the connection is back, so the wait has to close without ever
    // reaching a room.
    playTwoSeats(a);
    world.advance(0.2);
    EXPECT_FALSE(a.shown(kWait)) << "no wait for a room that cannot be asked for";
    EXPECT_TRUE(a.shown(kWindow));
    EXPECT_TRUE(a.click(kWindow + "/OkButton"));

    // The test never asks for a new connection: the client has to return to the lobby by itself
    // within three seconds.
    ASSERT_TRUE(runUntil([&] { return a.manager->rooms.isInLobby; }, 3.0));
    playTwoSeats(a);
    EXPECT_TRUE(runUntil([&] { return a.room->InRoom(); }, 2.0));
    EXPECT_TRUE(a.shown(kWait));
}

TEST_F(ConnectionLostTest, ShowsAtOnceWhenTheDeviceHasNoNetworkAsItIsMade) {
    engine::App& app = world.addApp({.name = "offline", .seed = 1});
    engine::App::Scope scope(app);
    // Set before the window is built, because the test is about what the window finds when it is
    // made, not about a later change.
    app.device().setReachability(engine::Reachability::NotReachable);
    buildConnectionLostWindow(app.sceneRoot());
    world.advance(0.1);
    const engine::Element* window = app.find(kWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->activeInHierarchy());
    // connectionLost refers to the window's controller, so this shows that the controller has
    // registered itself.
    EXPECT_TRUE(GameManager::Instance().connectionLost);
}

// At start, a server that does not answer: the window tells why and offers RETRY, which asks
// once per press; a connection lost later shows the usual text and OK again.
TEST_F(ConnectionLostTest, ARefusedStartShowsTheReasonAndARetryThatAsksOncePerPress) {
    engine::App& app = world.addApp({.name = "start", .seed = 1});
    engine::App::Scope scope(app);
    buildConnectionLostWindow(app.persistentRoot());
    world.advance(0.1);
    ConnectionLostController& window = *GameManager::Instance().connectionLost.get();
    // Taken before showRefusal() replaces the text, to check at the end that the usual words come
    // back.
    const std::string lost = app.find(kWindow + "/Text")->text();
    const auto shown = [&](const std::string& path) {
        const engine::Element* found = app.find(path);
        // An element that does not exist counts as not shown.
        return found && found->activeInHierarchy();
    };
    const auto press = [&](const std::string& path) {
        return app.find(path)->get<engine::Button>()->Click();
    };
    int asked = 0;
    // The first press raises `asked` to 1 and is refused again; the second raises it to 2 and
    // shows nothing new, which stands for a server that answered.
    window.showRefusal("Nothing answers at 127.0.0.1:7350.", [&] {
        ++asked;
        // This opens the window from inside the callback of its own button. Retry() must therefore
        // not hide the window after the callback, or the second refusal would be lost.
        window.showRefusal("Nothing answers at 127.0.0.1:7350 yet.", [&] { ++asked; });
    });
    EXPECT_TRUE(shown(kWindow));
    // The window adds "Then press RETRY." itself; the caller passes only the reason.
    EXPECT_EQ(app.find(kWindow + "/Text")->text(),
              "Nothing answers at 127.0.0.1:7350. Then press RETRY.");
    EXPECT_TRUE(shown(kWindow + "/RetryButton"));
    EXPECT_FALSE(shown(kWindow + "/OkButton")) << "nothing goes on without the server";

    EXPECT_TRUE(press(kWindow + "/RetryButton"));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(shown(kWindow)) << "refused again";
    EXPECT_EQ(app.find(kWindow + "/Text")->text(),
              "Nothing answers at 127.0.0.1:7350 yet. Then press RETRY.");
    EXPECT_TRUE(press(kWindow + "/RetryButton"));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(shown(kWindow)) << "the server answered: the game goes on";
    // Called directly, since the window is hidden and the used callback must not run a third time.
    window.Retry();
    EXPECT_EQ(asked, 2) << "a retry with nothing to ask does nothing";

    // The usual dialog has to undo what a refusal changed: the text and the choice of button.
    window.showDialog();
    EXPECT_EQ(app.find(kWindow + "/Text")->text(), lost);
    EXPECT_TRUE(shown(kWindow + "/OkButton"));
    EXPECT_FALSE(shown(kWindow + "/RetryButton"));
}

} // namespace
