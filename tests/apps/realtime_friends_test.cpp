// Friends at real speed on a real ludo-server: Alice's friends list shows Bob Online, she
// challenges him from her private room, the invitation reaches Bob's menu and his accept brings
// him into her room, after she looked at her list for a while; when Bob quits, her list shows
// him Offline.

#include "platform/backend_client.h"
#include "tests/apps/realtime_players.h"

#include <string>

namespace {

using namespace realtime_players;

// A friend's status and an invitation reach the other within a few seconds.
constexpr double kPresenceSeconds = 10.0;
// A player looks at his list a while before he challenges: longer than any silence the
// connections may be dropped for.
constexpr double kLookSeconds = 20.0;

using RealtimeFriendsTest = RealtimePlayersTest;

std::string text(const Client& player, const std::string& path) {
    const engine::Element* found = player.app.find(path);
    return found ? found->text() : std::string();
}

TEST_F(RealtimeFriendsTest, AChallengeFromTheListBringsTheFriendAndHisDepartureShows) {
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    const std::string aliceId = alice().manager()->PlayFabId;
    const std::string bobId = bob().manager()->PlayFabId;
    // Friends in each other's lists, as a friend request accepted in a match leaves them (the
    // match itself would take minutes at this speed).
    int added = 0;
    for (auto [from, to] : {std::pair{&alice(), bobId}, std::pair{&bob(), aliceId}}) {
        engine::App::Scope scope(from->app);
        from->app.service<BackendClient>().AddFriend(
            to, [&added] { ++added; },
            [](const BackendError& error) { ADD_FAILURE() << error.message; });
    }
    ASSERT_TRUE(until([&] { return added == 2; }, kStepSeconds));

    // Alice opens a private room from the menu.
    ASSERT_TRUE(alice().click("MenuCanvas/PrivateButton"));
    ASSERT_TRUE(until([&] { return alice().shown("GameConfiguration"); }, kStepSeconds));
    ASSERT_TRUE(alice().click("GameConfiguration/PlayButton"));
    ASSERT_TRUE(until(
        [&] { return alice().room().InRoom() && alice().shown("MatchPlayersCanvas/RoomIDObject"); },
        kStepSeconds));
    const std::string code = alice().room().CurrentRoomName();

    // Her friends list shows Bob Online; she challenges him.
    const std::string entry = "FriendsMenu/List/Friend0";
    ASSERT_TRUE(alice().click("MatchPlayersCanvas/RoomIDObject/FriendsButton"));
    ASSERT_TRUE(until(
        [&] { return alice().shown(entry) && text(alice(), entry + "/StatusText") == "Online"; },
        kPresenceSeconds))
        << "Bob is not shown Online";
    silence(kLookSeconds);
    ASSERT_EQ(text(alice(), entry + "/StatusText"), "Online");
    ASSERT_TRUE(alice().click(entry + "/InviteFriendButton"));

    // The invitation reaches Bob in the menu with the room's stake; his accept brings him in.
    ASSERT_TRUE(until([&] { return bob().shown("InvitationDialog"); }, kPresenceSeconds))
        << "the invitation did not reach Bob";
    EXPECT_EQ(text(bob(), "InvitationDialog/PayoutCoinsText"),
              std::to_string(alice().game().payoutCoins));
    ASSERT_TRUE(bob().click("InvitationDialog/AcceptButton"));
    ASSERT_TRUE(until(
        [&] {
            return bob().room().InRoom() && bob().room().CurrentRoomName() == code &&
                   alice().room().Players().size() == 2;
        },
        kStepSeconds))
        << "Bob is not in Alice's room";

    // Bob quits the game: Alice's list shows him Offline.
    world.removeApp(bob().app);
    clients.pop_back();
    ASSERT_TRUE(alice().click("MatchPlayersCanvas/RoomIDObject/FriendsButton"));
    EXPECT_TRUE(
        until([&] { return text(alice(), entry + "/StatusText") == "Offline"; }, kPresenceSeconds))
        << "Bob is still shown " << text(alice(), entry + "/StatusText");
}

} // namespace
