// Two game clients on a real ludo-server at real speed, with long silences: they stay connected
// through 40 s of silence in the lobby and 40 s in a private room, and the room's next event
// still reaches the other. A stopped server is shown to the player within seconds; once it is
// back on the same address the client is in the lobby again and can play.

#include "account/connection_lost_window.h"
#include "tests/apps/realtime_players.h"

#include <string>

namespace {

using namespace realtime_players;

constexpr double kSilenceSeconds = 40.0;
// What "at once" may take: the client notices a closed connection in the frame after it.
constexpr double kNoticeSeconds = 5.0;
// Paced reconnection: the first attempts come after 1, 2 and 4 s.
constexpr double kBackSeconds = 15.0;

const std::string kLostWindow = std::string(ConnectionLostWindow::ElementName) + "/Canvas";

using RealtimeIdleTest = RealtimePlayersTest;

TEST_F(RealtimeIdleTest, SilenceKeepsTheConnectionsAndALostServerIsShownAndComesBack) {
    ASSERT_NO_FATAL_FAILURE(signInBoth());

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
