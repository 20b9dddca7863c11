// The player card, friend requests from the match (event 177), the friend-request dialog and the
// small in-match menu.
#include "tests/match/match_fixture.h"

#include "core/static_strings.h"
#include "match/added_friend_window.h"
#include "match/check_if_player_is_friend.h"
#include "match/play_fab_add_friend.h"
#include "match/player_info_controller.h"
#include "online/event_content.h"

#include "engine/animator.h"
#include "engine/log.h"
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace match_testing {
namespace {

using testing_support::BackendOperation;

// Ids sort byte-wise: upper-case letters before "M-ME", and every human before "_BOT".
const std::string A = "A-PEER";
const std::string B = "B-PEER";
const std::string C = "C-PEER";

// Works on the match from both ends: it presses elements and reads texts as the local player
// would, and raises friend request events in the name of other players. What other players
// received is read back from their recorded events.
class FriendsTest : public MatchTest {
  protected:
    // The statistics of a player who won 3 of his 7 games.
    static UserData winnerRecord() {
        // Wins are kept by table size: 2 and 1 make the 3 wins on the card, and 3 of 7 is 42.86,
        // shown as "43%".
        return testing_support::userData({{"Coins", "12300"},
                                          {"GamesPlayed", "7"},
                                          {"TotalEarnings", "45000"},
                                          {"TwoPlayerWins", "2"},
                                          {"FourPlayerWins", "1"}});
    }

    // A missing element is recorded as a failure and read as empty text, so the test goes on to
    // its other checks without using a null pointer.
    std::string textOf(const std::string& path) {
        engine::Element* element = me.find(path);
        EXPECT_NE(element, nullptr) << path;
        return element ? element->text() : std::string();
    }
    // An element that is itself active but lies under a hidden parent counts as not shown, and so
    // does one that does not exist.
    bool shown(const std::string& path) {
        engine::Element* element = me.find(path);
        return element != nullptr && element->activeInHierarchy();
    }
    // The avatar of the seat in corner `slot`.
    void pressAvatar(int slot) {
        // The number appears twice in the path: slot 2 becomes "Seat2/Avatar2/Body". A slot is a
        // corner of the table, not a seat index.
        press("Seat" + std::to_string(slot) + "/Avatar" + std::to_string(slot) + "/Body");
    }
    bool logged(const std::string& part) { return me.log().contains(part); }
    // Recorded events read as a code, a space and the content. Cutting four characters off "177
    // M-ME;Me;B-PEER" leaves the sender, the name and the target.
    std::vector<std::string> friendRequestsTo(const std::string& peer) {
        std::vector<std::string> seen;
        for (const std::string& event : peerNamed(peer).events)
            if (event.starts_with("177 "))
                seen.push_back(event.substr(4));
        return seen;
    }
    // The small menu offers add friend, and is as tall as that needs.
    bool menuOffersAddFriend() {
        engine::Element* menu = me.find("SmallMenu");
        EXPECT_NE(menu, nullptr);
        // Looks at the button's own state, so the answer is right while the menu is closed. Each
        // call also checks that the height agrees with the button, so neither can change without
        // the other.
        const bool offered = menu->find("AddFriendButton")->activeSelf();
        EXPECT_EQ(menu->size().y == CheckIfPlayerIsFriend::kHeightWithoutAddFriend, !offered);
        EXPECT_EQ(menu->size().x, 400);
        return offered;
    }
    // The player who really raises the event and the sender written into it are separate
    // arguments, which lets a test send a request in somebody else's name.
    void requestFriendship(const std::string& from, const std::string& claimedSender,
                           const std::string& name, const std::string& target) {
        peerRaises(from, EnumPhoton::AddFriend,
                   event_content::write(event_content::FriendRequest{claimedSender, name, target}));
    }
};

TEST(WinRateTest, RoundsToTheNearestWholePercentAHalfToEven) {
    struct Case {
        int won;
        int played;
        const char* shown;
    };
    // Halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
    // No games played gives "0%" instead of a division by zero. In the last case a hundred times
    // the wins would not fit in 32 bits, yet the answer must be 95.
    for (const Case& c :
         {Case{0, 0, "0%"}, Case{0, 5, "0%"}, Case{3, 0, "0%"}, Case{3, 7, "43%"},
          Case{7, 7, "100%"}, Case{1, 8, "12%"}, Case{3, 8, "38%"}, Case{1, 200, "0%"},
          Case{3, 200, "2%"}, Case{2, 3, "67%"}, Case{2000000000, 2100000000, "95%"}})
        EXPECT_EQ(winRateText(c.won, c.played), c.shown) << c.won << " of " << c.played;
}

TEST_F(FriendsTest, AnOpponentsCardShowsHisRecordAndTheOwnCardOffersNoFriendship) {
    backend->setUserData(B, winnerRecord());
    start(MyGameType::TwoPlayer, {B});
    EXPECT_FALSE(shown("PlayerInfoWindow"));
    pressAvatar(2); // two seats: the opponent sits opposite
    ASSERT_TRUE(shown("PlayerInfoWindow"));
    EXPECT_EQ(match().CurrentPlayerID, B);
    EXPECT_EQ(textOf("PlayerInfoWindow/PlayerName"), "Name of " + B);
    EXPECT_EQ(textOf("PlayerInfoWindow/GamesPlayedValue"), "7");
    EXPECT_EQ(textOf("PlayerInfoWindow/GamesWonValue"), "3");
    EXPECT_EQ(textOf("PlayerInfoWindow/WinRateValue"), "43%");
    EXPECT_EQ(textOf("PlayerInfoWindow/TwoPlayerWinsValue"), "2");
    EXPECT_EQ(textOf("PlayerInfoWindow/FourPlayerWinsValue"), "1");
    EXPECT_EQ(textOf("PlayerInfoWindow/TotalEarningsValue"), "45000");
    EXPECT_EQ(textOf("PlayerInfoWindow/CurrentMoneyValue"), "12300");
    EXPECT_TRUE(shown("PlayerInfoWindow/AddFriendButton"));
    EXPECT_TRUE(logged("WON: 3"));
    press("PlayerInfoWindow/CloseButton");
    EXPECT_FALSE(shown("PlayerInfoWindow"));

    // The own card: the local record (the stake's game counted already), no add friend.
    pressAvatar(0);
    ASSERT_TRUE(shown("PlayerInfoWindow"));
    EXPECT_EQ(textOf("PlayerInfoWindow/PlayerName"), "Me");
    EXPECT_EQ(textOf("PlayerInfoWindow/GamesPlayedValue"), "4");
    // The balance already lacks the 500 coins staked on this match.
    EXPECT_EQ(textOf("PlayerInfoWindow/CurrentMoneyValue"), std::to_string(kCoins - 500));
    EXPECT_EQ(textOf("PlayerInfoWindow/WinRateValue"), "0%");
    EXPECT_FALSE(shown("PlayerInfoWindow/AddFriendButton"));
}

TEST_F(FriendsTest, TheCardByIndexShowsTheLocalSeatAsHisOwnWhateverItsIndex) {
    start(MyGameType::FourPlayer, {A, B, C}); // sorted: A, B, C, M-ME: the local seat is 3
    engine::App::Scope scope(me);
    PlayerInfoController& card = *me.find("PlayerInfoController")->get<PlayerInfoController>();
    // This call takes a seat index, unlike the avatars, which are pressed by corner. Index 3 is
    // the local seat here, so treating index 0 as the local player would show the wrong card.
    card.ShowPlayerInfo(3);
    EXPECT_EQ(textOf("PlayerInfoWindow/PlayerName"), "Me");
    EXPECT_FALSE(shown("PlayerInfoWindow/AddFriendButton"));
    card.ShowPlayerInfo(1);
    EXPECT_EQ(textOf("PlayerInfoWindow/PlayerName"), "Name of " + B);
    EXPECT_TRUE(shown("PlayerInfoWindow/AddFriendButton"));
}

TEST_F(FriendsTest, APlacedSeatsAvatarOpensNoCard) {
    start(MyGameType::FourPlayer, {A, B, C});
    {
        engine::App::Scope scope(me);
        // Once a seat has its place, pressing its avatar must do nothing.
        status(B).placed(1);
    }
    pressAvatar(2); // the local seat is 3: B sits two corners on
    EXPECT_FALSE(shown("PlayerInfoWindow"));
}

TEST_F(FriendsTest, AddingAComputerSeatSendsNothingAndConfirms) {
    start(MyGameType::TwoPlayer, {"_BOT0"});
    pressAvatar(2);
    press("PlayerInfoWindow/AddFriendButton");
    world.advance(0.1);
    // A computer seat has no account to befriend, so the backend is not called, yet the player
    // still sees the confirmation and the card closes.
    EXPECT_TRUE(backend->addedFriends().empty());
    EXPECT_TRUE(logged("Add Friend - It's bot!"));
    EXPECT_TRUE(shown("AddedFriendWindow"));
    EXPECT_FALSE(shown("PlayerInfoWindow"));
    press("AddedFriendWindow/OkButton");
    EXPECT_FALSE(shown("AddedFriendWindow"));
}

TEST_F(FriendsTest, AddingAnOpponentAsksHimThroughTheRoom) {
    start(MyGameType::FourPlayer, {A, B, C});
    pressAvatar(2); // B
    press("PlayerInfoWindow/AddFriendButton");
    world.advance(0.2);
    // The backend is asked to add B, and the room then hears of it. The event carries the asker's
    // id, the asker's name and the target's id, so each client can tell whether it is meant.
    EXPECT_EQ(backend->addedFriends(), std::vector<std::string>{B});
    EXPECT_EQ(friendRequestsTo(B), std::vector<std::string>{myId + ";Me;" + B});
    EXPECT_EQ(friendRequestsTo(A), std::vector<std::string>{myId + ";Me;" + B})
        << "every client hears it; only the target acts";
    EXPECT_TRUE(logged("Added friend successfully"));
    ASSERT_TRUE(shown("AddedFriendWindow"));
    EXPECT_EQ(textOf("AddedFriendWindow/Text"), "Name of " + B + " is in your friends list now.");
}

TEST_F(FriendsTest, ARefusedAdditionSaysSoAndAsksNobody) {
    start(MyGameType::TwoPlayer, {B});
    backend->failWith(BackendOperation::AddFriend,
                      {static_cast<int>(BackendErrorCode::Unavailable), "the service is down"});
    pressAvatar(2);
    press("PlayerInfoWindow/AddFriendButton");
    world.advance(0.2);
    // The request to the opponent depends on the backend's success: after a refusal no event goes
    // out, and the window gives the backend's reason in place of the confirmation.
    EXPECT_TRUE(friendRequestsTo(B).empty());
    EXPECT_TRUE(logged("Error adding friend: 1500"));
    ASSERT_TRUE(shown("AddedFriendWindow"));
    EXPECT_EQ(textOf("AddedFriendWindow/Text"),
              "Could not add Name of " + B +
                  " to your friends (the service is down). Check your connection and try again.");
}

TEST_F(FriendsTest, ARequestShowsTheDialogAndAcceptingAddsTheAsker) {
    start(MyGameType::FourPlayer, {A, B, C});
    requestFriendship(A, A, "Ann", myId);
    ASSERT_TRUE(shown("FriendRequestDialog"));
    EXPECT_EQ(textOf("FriendRequestDialog/Text"), "Ann want to add you to Friends");
    // The game keeps a reference to the open dialog, and it must be the very element on screen.
    EXPECT_EQ(game().invitationDialog.get(), me.find("FriendRequestDialog"));
    press("FriendRequestDialog/AcceptButton");
    world.advance(0.5);
    EXPECT_EQ(backend->addedFriends(), std::vector<std::string>{A});
    EXPECT_FALSE(shown("FriendRequestDialog"));
    EXPECT_TRUE(logged("Added friend successfully"));
    ASSERT_TRUE(shown("AddedFriendWindow"));
    // The name comes from the request itself. The table knows this player as "Name of A-PEER", so
    // "Ann" shows which of the two is used.
    EXPECT_EQ(textOf("AddedFriendWindow/Text"), "Ann is in your friends list now.");
}

TEST_F(FriendsTest, RejectingSendsNothingAndARefusedAcceptanceIsShown) {
    start(MyGameType::FourPlayer, {A, B, C});
    requestFriendship(A, A, "Ann", myId);
    press("FriendRequestDialog/RejectButton");
    world.advance(0.5);
    EXPECT_FALSE(shown("FriendRequestDialog"));
    EXPECT_TRUE(backend->addedFriends().empty());

    // Set only after the rejection, so the refusal meets the acceptance that follows. The second
    // request also shows that a rejected dialog can open again for somebody else.
    backend->failWith(BackendOperation::AddFriend,
                      {static_cast<int>(BackendErrorCode::LimitExceeded), "too many friends"});
    requestFriendship(B, B, "Bob", myId);
    press("FriendRequestDialog/AcceptButton");
    world.advance(0.5);
    EXPECT_TRUE(logged("Error adding friend: 1008"));
    EXPECT_EQ(textOf("AddedFriendWindow/Text"),
              "Could not add Bob to your friends (too many friends). Check your connection and "
              "try again.");
}

TEST_F(FriendsTest, RequestsThatAreNotForThisPlayerOrNotTheSendersShowNothing) {
    start(MyGameType::FourPlayer, {A, B, C});
    requestFriendship(B, A, "Ann", myId); // B in A's name
    EXPECT_FALSE(shown("FriendRequestDialog"));
    EXPECT_TRUE(logged("A friend request in the name of 'A-PEER' came from another player"));
    requestFriendship(A, A, "Ann", B); // for another player
    EXPECT_FALSE(shown("FriendRequestDialog"));
    peerRaises(A, EnumPhoton::AddFriend, std::string("A-PEER;M-ME")); // too few fields
    EXPECT_FALSE(shown("FriendRequestDialog"));

    {
        engine::App::Scope scope(me);
        // Requests are switched off last. Done earlier, this would hide the dialog in each case
        // above and those checks would prove nothing.
        me.settings().SetInt(StaticStrings::FriendsRequestesKey, 1);
    }
    requestFriendship(A, A, "Ann", myId); // requests switched off
    EXPECT_FALSE(shown("FriendRequestDialog"));
    EXPECT_TRUE(backend->addedFriends().empty());
}

TEST_F(FriendsTest, TheAskersNameIsShownBoundedAndPlain) {
    start(MyGameType::TwoPlayer, {B});
    // The newline and the escape character are dropped and the rest is cut to 24 characters:
    // "Bob[31m;" takes 8, which leaves room for 16 of the 500 x's. The semicolon also separates
    // the fields of the event, so a name containing one must still arrive whole.
    requestFriendship(B, B, "Bob\n\x1b[31m;" + std::string(500, 'x'), myId);
    ASSERT_TRUE(shown("FriendRequestDialog"));
    EXPECT_EQ(textOf("FriendRequestDialog/Text"),
              "Bob[31m;" + std::string(24 - 8, 'x') + " want to add you to Friends");
}

TEST_F(FriendsTest, AnAcceptanceAnsweredAfterTheMatchEndedChangesNothing) {
    start(MyGameType::TwoPlayer, {B});
    requestFriendship(B, B, "Bob", myId);
    // Holding answers back before the press makes the order certain: the request goes out, the
    // match ends, and only then does the answer arrive.
    backend->holdAnswers();
    press("FriendRequestDialog/AcceptButton");
    {
        engine::App::Scope scope(me);
        match().LeaveGame(false);
    }
    world.advance(0.5);
    EXPECT_EQ(me.activeScene(), "MenuScene");
    backend->releaseAnswers();
    world.advance(0.5);
    EXPECT_EQ(backend->addedFriends(), std::vector<std::string>{B}) << "the request went out";
    // The answer comes when the menu scene is already active, so the match's handler must not
    // report success there.
    EXPECT_FALSE(logged("Added friend successfully"));
}

// The small menu.

struct HiddenCase {
    // Becomes part of the test's name through the generator below, and GoogleTest accepts only
    // letters, digits and underscores there.
    const char* table;
    std::vector<std::string> opponents; // none: offline
    // Ids from the opponents' list who have left by the time the match starts.
    std::vector<std::string> gone;
    // Whether the backend already lists B as a friend.
    bool friends;
};

class MenuWithoutAddFriendTest : public FriendsTest,
                                 public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(MenuWithoutAddFriendTest, TheMenuIsShorter) {
    const HiddenCase& c = GetParam();
    // The list is set before the start, so the match finds it in place when it asks.
    if (c.friends)
        backend->setFriendsList({FriendInfo{B, "Bob"}});
    if (c.opponents.empty())
        startOffline(4);
    else
        start(MyGameType::FourPlayer, c.opponents, 0, 500, c.gone);
    // Gives the friends list time to be answered before the menu is judged.
    world.advance(0.2);
    EXPECT_FALSE(menuOffersAddFriend());
    EXPECT_EQ(game().smallMenu.get(), me.find("SmallMenu"));
    EXPECT_EQ(game().friendButtonMenu.get(), me.find("SmallMenu/AddFriendButton"));
    // The message must appear in the friend case alone; in the others the button is hidden because
    // there is no human to ask.
    EXPECT_EQ(logged("Already friends"), c.friends);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, MenuWithoutAddFriendTest,
    ::testing::Values(HiddenCase{"Offline", {}, {}, false},
                      HiddenCase{"OnlyComputerSeats", {"_BOT0", "_BOT1", "_BOT2"}, {}, false},
                      HiddenCase{"TheHumanLeftBeforeTheStart", {"_BOT0", B}, {B}, false},
                      HiddenCase{"AFriendAlready", {"_BOT0", B}, {}, true}),
    [](const auto& info) { return std::string(info.param.table); });

// The room's creator is the lowest actor: the menu names the first other human by arrival,
// neither the local player nor a computer seat, nor the first seat by id.
TEST_F(FriendsTest, TheMenusAddFriendNamesTheFirstOtherHumanAndAsksHim) {
    start(MyGameType::FourPlayer, {"_BOT0", C, B}); // actors: me, C, B; seats: B, C, M-ME, bot
    world.advance(0.2);
    ASSERT_TRUE(menuOffersAddFriend());
    press("MenuButton");
    ASSERT_TRUE(shown("SmallMenu"));
    // Read before time moves on, so it shows the state that the press itself set.
    EXPECT_EQ(me.find("SmallMenu")->get<engine::Animator>()->currentState(),
              PlayFabAddFriend::kShowState);
    press("SmallMenu/AddFriendButton");
    // Half a second covers both the closing animation and the backend's answer.
    world.advance(0.5);
    EXPECT_EQ(backend->addedFriends(), std::vector<std::string>{C});
    EXPECT_EQ(friendRequestsTo(C), std::vector<std::string>{myId + ";Me;" + C});
    EXPECT_TRUE(logged("Added friend successfully"));
    ASSERT_TRUE(shown("AddedFriendWindow"));
    EXPECT_EQ(textOf("AddedFriendWindow/Text"), "Name of " + C + " is in your friends list now.");
    EXPECT_FALSE(shown("SmallMenu")) << "the menu closes as its animation ends";
    // B is human and still at the table, but the menu does not move on to him once its candidate
    // has been added.
    EXPECT_FALSE(menuOffersAddFriend());
}

TEST_F(FriendsTest, TheMenuOffersNoMoreTheFriendTheCardAdded) {
    start(MyGameType::FourPlayer, {A, C, B}); // actors: me, A, C, B
    world.advance(0.2);
    // The candidate is the first other human by arrival, so A's departure passes the role to C.
    peerLeaves(A); // C is the menu's candidate now
    // The corner is worked out from C's seat. The seats in id order are A, B, C and the local
    // player, so C, at index 2, sits three corners on from index 3.
    pressAvatar(match().slotOf(seatOf(C)));
    press("PlayerInfoWindow/AddFriendButton");
    world.advance(0.2);
    EXPECT_EQ(backend->addedFriends(), std::vector<std::string>{C});
    // The addition was made through the card, not the menu, yet the menu must know of it and
    // withdraw its button.
    EXPECT_FALSE(menuOffersAddFriend());
}

TEST_F(FriendsTest, TheMenuOffersNobodyOnceTheOtherHumansLeft) {
    start(MyGameType::FourPlayer, {A, C, B});
    world.advance(0.2);
    peerLeaves(A);
    peerLeaves(C);
    // Two departures move the candidate from A to C and then to B; the button goes only when no
    // other human is left.
    EXPECT_TRUE(menuOffersAddFriend()) << "B is still there";
    peerLeaves(B);
    EXPECT_FALSE(menuOffersAddFriend());
    press("MenuButton");
    // The menu has been opened by now, so the button is hidden in its own right and not because
    // its parent is closed.
    EXPECT_FALSE(me.find("SmallMenu/AddFriendButton")->activeInHierarchy());
}

TEST_F(FriendsTest, AFailedFriendsListIsLoggedWithTheBackendsMessage) {
    // Set before the start, since the friends list is requested as the match begins.
    backend->failWith(BackendOperation::GetFriendsList,
                      {static_cast<int>(BackendErrorCode::Unavailable), "the service is down"});
    start(MyGameType::TwoPlayer, {B});
    world.advance(0.2);
    EXPECT_TRUE(logged("the service is down"));
    // Without an answer the button stays, as only a list that names the player is a reason to hide
    // it.
    EXPECT_TRUE(menuOffersAddFriend()) << "whether he is a friend is not known";
}

// The menu's leave asks the exit button's question while the stake is at play.
TEST_F(FriendsTest, TheMenusLeaveAsksFirst) {
    start(MyGameType::TwoPlayer, {B});
    press("MenuButton");
    press("SmallMenu/LeaveButton");
    // Pressing leave starts the menu's closing animation at once, while the question is looked for
    // after it has had time to end.
    EXPECT_EQ(me.find("SmallMenu")->get<engine::Animator>()->currentState(),
              PlayFabAddFriend::kHideState);
    world.advance(0.5);
    EXPECT_FALSE(shown("SmallMenu"));
    ASSERT_TRUE(shown("LeaveConfirmWindow"));
    // Until the question is answered the player is still in the match; only the second press leads
    // to the menu scene.
    EXPECT_EQ(me.activeScene(), "GameScene");
    press("LeaveConfirmWindow/LeaveButton");
    world.advance(0.2);
    EXPECT_EQ(me.activeScene(), "MenuScene");
}

} // namespace
} // namespace match_testing
