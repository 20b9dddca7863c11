// The menu's friends screen and invitations between clients on the in-process room and chat
// hubs, each client with its scripted backend.
#include "tests/ui/menu_fixture.h"

#include "account/play_fab_manager.h"
#include "core/static_strings.h"
#include "platform/chat_client.h"
#include "social/facebook_friends_menu.h"
#include "social/friend_name.h"
#include "tests/support/picture_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using menu_testing::MenuClient;
using menu_testing::MenuTest;

// The clients' names are built from these ids, as in "Name AAAA00000", so a name in a check tells
// whose it is.
const std::string kA = "AAAA000000000001";
const std::string kB = "BBBB000000000002";
const std::string kC = "CCCC000000000003";
const std::string kD = "DDDD000000000004";
// Prefixes for element paths: entry(0) gives "FriendsMenu/List/Friend0".
const std::string kList = "FriendsMenu/List/";
const std::string kInvitation = "InvitationDialog/";

class FriendsTest : public MenuTest {
  protected:
    // Chat is switched on in the constructor, before a test adds its clients.
    FriendsTest() { withChat(); }

    // `c`'s backend lists `ids` as his friends; each display name is the friend's id.
    static void befriend(MenuClient& c, const std::vector<std::string>& ids) {
        // The friendship is one-sided: only the backend of `c` learns of it. Invitations need no
        // more, as only the sender picks from a list.
        std::vector<FriendInfo> friends;
        for (const std::string& id : ids)
            friends.push_back({id, id});
        c.backend->setFriendsList(friends);
    }
    // The entry at `row` of the list (made in the backend's order), when it is on screen.
    static std::string entry(int row) { return kList + "Friend" + std::to_string(row); }

    void openFriends(MenuClient& c) {
        ASSERT_TRUE(c.click("MenuCanvas/FriendsButton"));
        ASSERT_TRUE(runUntil([&] { return c.shown("FriendsMenu"); }, 2.0));
        // The names arrive after the list itself, so a little more time passes before a test reads
        // them.
        world.advance(0.2);
    }
    // `c` opens a new private room at the lowest stake and waits in it.
    std::string openPrivateRoom(MenuClient& c) {
        // EXPECT is used here because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(c.click("MenuCanvas/PrivateButton"));
        EXPECT_TRUE(c.click("GameConfiguration/PlayButton"));
        EXPECT_TRUE(runUntil([&] { return c.room->InRoom(); }, 2.0));
        world.advance(0.5);
        // The room's name is also the code that an invitation carries.
        return c.room->CurrentRoomName();
    }
    // `from`, waiting in his private room, challenges the friend in `row` of his list.
    void challenge(MenuClient& from, int row) {
        // This button belongs to the waiting screen, so the player must already be in a private
        // room. The list is opened anew from there and the row needs time to appear.
        ASSERT_TRUE(from.click("MatchPlayersCanvas/RoomIDObject/FriendsButton"));
        ASSERT_TRUE(runUntil([&] { return from.shown(entry(row)); }, 2.0));
        ASSERT_TRUE(from.click(entry(row) + "/InviteFriendButton"));
    }
    bool invited(MenuClient& c) {
        // Returns false after two seconds without a dialog, so the caller decides whether that
        // fails the test.
        return runUntil([&] { return c.shown("InvitationDialog"); }, 2.0);
    }
    // A private message as `from`'s chat connection sends it.
    void sendAs(MenuClient& from, const std::string& to, const std::string& text) {
        // Goes past the menu, so a test can send texts that the menu itself would not write.
        from.inScope([&] { from.manager->chat.chatClient->SendPrivateMessage(to, text); });
    }
};

TEST_F(FriendsTest, TheListShowsNamesAsTheyArriveCutWhenLongAndTheStatusLive) {
    addClients({kA, kB});
    MenuClient& a = client(0);
    // Only B has a client here; C is just an id in the list, so no status but "0" is ever held for
    // him.
    befriend(a, {kB, kC});
    a.backend->setUserData(
        kB, testing_support::userData({{"PlayerName", "Bartholomew XIV"}, {"AvatarIndex", "2"}}));
    // C's record has no name: he is never listed.
    a.backend->setUserData(kC, testing_support::userData({{"AvatarIndex", "1"}}));
    openFriends(a);

    // "Bartholomew XIV" has 15 characters. The first twelve include the space after the name,
    // hence the gap before the dots.
    EXPECT_EQ(a.text(entry(0) + "/FriendName"), "Bartholomew ...");
    EXPECT_EQ(a.element(entry(0) + "/Avatar/FriendAvatar").picture(), "avatar2");
    EXPECT_FALSE(a.shown(entry(1)));
    // C has no visible entry, yet his id is still followed for his status, in the backend's order.
    EXPECT_EQ(a.game().friendsIDForStatus, (std::vector<std::string>{kB, kC}));
    EXPECT_EQ(a.text(entry(0) + "/StatusText"), "Online");
    // Its buttons, made after the scene, click like the others.
    const auto* challenge = a.element(entry(0) + "/InviteFriendButton").get<engine::Button>();
    const auto* close = a.element("FriendsMenu/CloseButton").get<engine::Button>();
    // Checked first because two missing sounds would also compare equal below.
    ASSERT_TRUE(close->clickSound);
    EXPECT_EQ(challenge->clickSound.get(), close->clickSound.get());

    // B switches to Playing: stored, the indicator unchanged; then B leaves: Offline.
    client(1).inScope([&] { client(1).manager->chat.chatClient->SetOnlineStatus(6); });
    world.advance(0.5);
    // The number is stored as it was sent, while the label knows only Online and Offline: status 6
    // still reads as Online.
    EXPECT_EQ(a.game().friendsStatuses,
              (std::vector<std::vector<std::string>>{{kB, "6"}, {kC, "0"}}));
    EXPECT_EQ(a.text(entry(0) + "/StatusText"), "Online");
    client(1).inScope([&] { client(1).manager->chat.chatClient->Disconnect(); });
    world.advance(0.5);
    EXPECT_EQ(a.text(entry(0) + "/StatusText"), "Offline");

    // A report for an id this client does not follow is no business of his.
    a.inScope([&] { a.manager->friends.statusReported(kD, 2); });
    // Still B and C only: the report about D added no entry.
    EXPECT_EQ(a.game().friendsStatuses.size(), 2u);
}

TEST_F(FriendsTest, SocialNetworkPicturesAreDownloadedAndAFailedOneKeepsTheTemplate) {
    addClients({kA});
    MenuClient& a = client(0);
    befriend(a, {kB, kC, kD});
    const std::string png = testing_support::pngHeader(100, 100);
    // The avatar index "fb" makes the client take the picture from the address in the record
    // instead of its own numbered avatars.
    const auto social = [](const std::string& name, const std::string& url) {
        return testing_support::userData(
            {{"PlayerName", name}, {"AvatarIndex", "fb"}, {"PlayerAvatarUrl", url}});
    };
    a.backend->setUserData(kB, social("Bea", "https://pictures.test/b.png"));
    a.backend->setUserData(kC, social("Cal", "https://pictures.test/c.png"));
    // Without an address there is nothing to download.
    a.backend->setUserData(
        kD, testing_support::userData({{"PlayerName", "Dee"}, {"AvatarIndex", "fb"}}));
    // Only this address is served, so the request for c.png is answered with 404.
    a.pictures->serve("https://pictures.test/b.png", png);
    // The delay is longer than the time openFriends() lets pass after the list appears, so the
    // state before the download can be seen.
    a.pictures->delay = 1.0;
    openFriends(a);
    // No download is in yet, so any row still shows the template's picture; this one is kept for
    // the comparisons below.
    const std::string templatePicture = a.element(entry(1) + "/Avatar/FriendAvatar").picture();
    EXPECT_EQ(a.element(entry(0) + "/Avatar/FriendAvatar").picture(), templatePicture)
        << "the template's picture until the download is in";

    world.advance(1.0);
    const Picture shown = a.element(entry(0) + "/Avatar/FriendAvatar").picture();
    // An entry names its picture, and the bytes are held in the app's store under that name.
    const auto* kept = a.app.single<images::DownloadedPictures>().find(shown);
    ASSERT_NE(kept, nullptr) << shown;
    EXPECT_EQ(kept->bytes, png);
    EXPECT_EQ(a.element(entry(1) + "/Avatar/FriendAvatar").picture(), templatePicture);
    EXPECT_EQ(a.element(entry(2) + "/Avatar/FriendAvatar").picture(), templatePicture);
    EXPECT_TRUE(a.app.log().contains("The picture at https://pictures.test/c.png is not shown "
                                     "(the server answered 404)"));
    // Each address is asked for once and the failed one is not tried again. D has no address and
    // causes no request.
    EXPECT_EQ(a.pictures->asked, (std::vector<std::string>{"https://pictures.test/b.png",
                                                           "https://pictures.test/c.png"}));
}

TEST_F(FriendsTest, TheFilterIgnoresCaseAndKeepsNamelessEntriesHidden) {
    addClients({kA, kB, kC});
    MenuClient& a = client(0);
    // The last id has no client and no record, so its entry has no name to match.
    befriend(a, {kB, kC, "DDDD000000000004"});
    openFriends(a);
    // Lower case on purpose: it has to match "Name BBBB00000" in row 0 and not "Name CCCC00000" in
    // row 1.
    a.type("FriendsMenu/FilterInput", "name bbbb");
    EXPECT_TRUE(a.shown(entry(0)));
    EXPECT_FALSE(a.shown(entry(1)));
    EXPECT_FALSE(a.shown(entry(2)));
    a.inScope([&] { a.element("FriendsMenu/FilterInput").get<engine::InputField>()->setText(""); });
    EXPECT_TRUE(a.shown(entry(0)));
    EXPECT_TRUE(a.shown(entry(1)));
    EXPECT_FALSE(a.shown(entry(2))) << "no record, no name: never listed";
}

// Row 0 goes through a removal that fails and row 1 through one that succeeds.
TEST_F(FriendsTest, RemovalAsksFirstAndHidesTheEntryOnlyWhenTheBackendAgrees) {
    addClients({kA, kB, kC});
    MenuClient& a = client(0);
    befriend(a, {kB, kC});
    openFriends(a);
    ASSERT_TRUE(a.click(entry(0) + "/DeleteFriend"));
    EXPECT_TRUE(a.shown("ConfirmDialog"));
    // "Name BBBB00000" has 14 characters, so the question shows the first twelve and three dots.
    EXPECT_EQ(a.text("ConfirmDialog/Text"), "Remove Name BBBB000... from your friends?");
    // Set before the confirmation, because that click is what sends the request.
    a.backend->failWith(testing_support::BackendOperation::RemoveFriend,
                        {static_cast<int>(BackendErrorCode::Unavailable), "down"});
    ASSERT_TRUE(a.click("ConfirmDialog/ConfirmButton"));
    world.advance(0.5);
    EXPECT_TRUE(a.shown(entry(0))) << "a failed removal keeps the entry";
    EXPECT_EQ(a.app.log().count("Error removing friend: 1500"), 1u);

    a.backend->stopFailing();
    ASSERT_TRUE(a.click(entry(1) + "/DeleteFriend"));
    ASSERT_TRUE(a.click("ConfirmDialog/ConfirmButton"));
    // No time has passed since the click, so the backend's answer cannot be in yet.
    EXPECT_TRUE(a.shown(entry(1))) << "hidden only once the backend confirms";
    world.advance(0.5);
    EXPECT_FALSE(a.shown(entry(1)));
    // B is in this list although his removal failed: it records what the backend was asked, not
    // what it granted.
    EXPECT_EQ(a.backend->removedFriends(), (std::vector<std::string>{kB, kC}));
}

TEST_F(FriendsTest, AnswersArrivingAfterTheScreenClosedChangeNothing) {
    addClients({kA, kB, kC});
    MenuClient& a = client(0);
    befriend(a, {kB});
    // openFriends() is not used here because it waits for the names, and this test has to close
    // the screen before they arrive.
    ASSERT_TRUE(a.click("MenuCanvas/FriendsButton"));
    // The list is in, the names not yet: the screen closes, then opens on another list.
    ASSERT_TRUE(runUntil([&] { return a.shown("FriendsMenu"); }, 2.0));
    ASSERT_TRUE(a.click("FriendsMenu/CloseButton"));
    befriend(a, {kC, kB});
    ASSERT_TRUE(a.click("MenuCanvas/FriendsButton"));
    world.advance(1.0);
    // Row 0 is C's now: B's late name (of row 0 in the first list) did not land on it.
    EXPECT_EQ(a.text(entry(0) + "/FriendName"), "Name CCCC000...");
    EXPECT_EQ(a.text(entry(1) + "/FriendName"), "Name BBBB000...");

    // A removal confirmed as the screen closes: its answer finds no entry.
    ASSERT_TRUE(a.click(entry(0) + "/DeleteFriend"));
    ASSERT_TRUE(a.click("ConfirmDialog/ConfirmButton"));
    // Closed with no time in between, so the backend answers when the screen is already gone.
    ASSERT_TRUE(a.click("FriendsMenu/CloseButton"));
    world.advance(1.0);
    EXPECT_FALSE(a.shown("FriendsMenu"));
    // The answer did arrive and was handled once, without bringing the screen back.
    EXPECT_EQ(a.app.log().count("Removed friend successfully"), 1u);
}

TEST_F(FriendsTest, AChallengeNeedsThePlayersOwnPrivateRoom) {
    addClients({kA, kB});
    MenuClient& a = client(0);
    befriend(a, {kB});
    openFriends(a);
    // The player sits in no room here, so there is nothing to invite a friend to.
    EXPECT_TRUE(a.shown("FriendsMenu/ChallengeHint"));
    EXPECT_FALSE(a.usable(entry(0) + "/InviteFriendButton"));
    // The button cannot be pressed, so the method is called directly to show that it refuses by
    // itself as well.
    a.inScope([&] { a.behaviour<FacebookFriendsMenu>("FriendsController").ChallengeFriend(kB); });
    world.advance(1.0);
    EXPECT_FALSE(client(1).shown("InvitationDialog"));
    EXPECT_TRUE(a.shown("FriendsMenu")) << "the player is told what to do, the screen stays";
}

TEST_F(FriendsTest, AnInvitationShowsTheSendersOwnNameAndAcceptingJoinsTheRoom) {
    addClients({kA, kB});
    MenuClient& a = client(0);
    MenuClient& b = client(1);
    befriend(a, {kB});
    const std::string code = openPrivateRoom(a);
    challenge(a, 0);
    EXPECT_FALSE(a.shown("FriendsMenu"));
    ASSERT_TRUE(invited(b));
    // The invitation shows all 14 characters of the sender's name; the cut to twelve belongs to
    // the friends list.
    EXPECT_EQ(b.text(kInvitation + "Text"), "Name AAAA00000 invite you to private room.");
    EXPECT_EQ(b.text(kInvitation + "PayoutCoinsText"), "500");
    EXPECT_FALSE(a.shown("InvitationDialog")) << "one's own invitation comes back, unshown";
    // The sender's client remembers whom it invited.
    EXPECT_EQ(a.game().invitationID, kB);

    ASSERT_TRUE(b.click(kInvitation + "AcceptButton"));
    ASSERT_TRUE(runUntil([&] { return b.room->InRoom(); }, 2.0));
    // Accepting must lead to the sender's own room, not just to any private one.
    EXPECT_EQ(b.room->CurrentRoomName(), code);
    EXPECT_TRUE(b.shown("MatchPlayersCanvas"));
    EXPECT_EQ(b.game().payoutCoins, 500);
}

TEST_F(FriendsTest, TheNameInTheTextIsNeverShownAndMalformedInvitationsNothing) {
    addClients({kA, kB});
    MenuClient& a = client(0);
    MenuClient& b = client(1);
    const std::string code = openPrivateRoom(a);
    // An invitation has four parts between semicolons: the command, a name, the stake and the
    // room. The name here is made up, and the dialog must show the one that belongs to the
    // sender's id.
    sendAs(a, kB, "INVITE_TO_PLAY_PRIVATE;The Bank;500;" + code);
    ASSERT_TRUE(invited(b));
    EXPECT_EQ(b.text(kInvitation + "Text"), "Name AAAA00000 invite you to private room.");
    // The dialog is closed first, so that one seen after the loop could only come from a malformed
    // text.
    ASSERT_TRUE(b.click(kInvitation + "RejectButton"));
    // In order: no command, only three parts, a stake that is not a number, a fifth part, and four
    // parts with "1234" as the room.
    for (const std::string& text : std::vector<std::string>{
             "hello", "INVITE_TO_PLAY_PRIVATE;A;500", "INVITE_TO_PLAY_PRIVATE;A;abc;" + code,
             "INVITE_TO_PLAY_PRIVATE;A;500;" + code + ";x", "INVITE_TO_PLAY_PRIVATE;A;500;1234"})
        sendAs(a, kB, text);
    world.advance(1.0);
    EXPECT_FALSE(b.shown("InvitationDialog"));
}

TEST_F(FriendsTest, OfTwoInvitationsInARowOnlyTheLastCanBeJoined) {
    addClients({kA, kB, kC});
    MenuClient& a = client(0);
    MenuClient& b = client(1);
    MenuClient& c = client(2);
    // B is the only friend in both lists, so row 0 means B for either sender.
    befriend(a, {kB});
    befriend(c, {kB});
    openPrivateRoom(a);
    const std::string second = openPrivateRoom(c);
    challenge(a, 0);
    challenge(c, 0);
    ASSERT_TRUE(invited(b));
    // invited() may return on the first dialog already, so the second invitation gets time to
    // replace it.
    world.advance(0.5);
    EXPECT_EQ(b.text(kInvitation + "Text"), "Name CCCC00000 invite you to private room.");
    ASSERT_TRUE(b.click(kInvitation + "AcceptButton"));
    ASSERT_TRUE(runUntil([&] { return b.room->InRoom(); }, 2.0));
    // The room joined must belong to the same invitation as the text on screen.
    EXPECT_EQ(b.room->CurrentRoomName(), second);
}

TEST_F(FriendsTest, AStakeTooHighShowsTheCoinsWindowAndKeepsTheTableChoice) {
    // The clients start with different coins and so come from two calls. The test then gives each
    // backend the other player's record by hand.
    addClients({kA}, 10000000);
    addClients({kB}, 1000);
    MenuClient& a = client(0);
    MenuClient& b = client(1);
    a.backend->setUserData(kB, record(kB, 1000));
    b.backend->setUserData(kA, record(kA, 10000000));
    befriend(a, {kB});
    ASSERT_TRUE(a.click("MenuCanvas/PrivateButton"));
    // One press raises the stake from 500 to 2000, more than the 1000 coins B has.
    ASSERT_TRUE(a.click("GameConfiguration/PlusButton"));
    ASSERT_TRUE(a.click("GameConfiguration/PlayButton"));
    ASSERT_TRUE(runUntil([&] { return a.room->InRoom(); }, 2.0));
    world.advance(0.5);
    // Kept to show that a refused invitation leaves B's earlier choice of stake alone.
    const int before = b.game().payoutCoins;
    challenge(a, 0);
    ASSERT_TRUE(invited(b));
    EXPECT_EQ(b.text(kInvitation + "PayoutCoinsText"), "2000");
    ASSERT_TRUE(b.click(kInvitation + "AcceptButton"));
    world.advance(1.0);
    // The coins window has to come before any change: B enters no room, keeps his stake and is not
    // marked as joining by a code.
    EXPECT_TRUE(b.shown("Dialog"));
    EXPECT_FALSE(b.room->InRoom());
    EXPECT_EQ(b.game().payoutCoins, before);
    EXPECT_FALSE(b.game().JoinedByID);
}

TEST_F(FriendsTest, InvitationsSwitchedOffShowNothingAndChangeNothing) {
    addClients({kA, kB});
    MenuClient& a = client(0);
    MenuClient& b = client(1);
    befriend(a, {kB});
    // A value of 1 under this key switches invitations off.
    b.inScope([&] { b.app.settings().SetInt(StaticStrings::PrivateRoomKey, 1); });
    const int before = b.game().payoutCoins;
    openPrivateRoom(a);
    challenge(a, 0);
    world.advance(1.0);
    EXPECT_FALSE(b.shown("InvitationDialog"));
    // The log line shows that the invitation did arrive and was dropped. Without it a lost message
    // would pass this test too.
    EXPECT_EQ(b.app.log().count("Invitations OFF"), 1u);
    // The offered stake must not reach B's settings even when no dialog is shown.
    EXPECT_EQ(b.game().payoutCoins, before);
}

TEST_F(FriendsTest, AcceptingDuringAPublicWaitLeavesItFirstAndJoinsOnce) {
    addClients({kA, kB});
    MenuClient& a = client(0);
    MenuClient& b = client(1);
    befriend(a, {kB});
    const std::string code = openPrivateRoom(a);
    ASSERT_TRUE(b.click("MenuCanvas/TwoPlayerButton"));
    ASSERT_TRUE(b.click("GameConfiguration/PlayButton"));
    ASSERT_TRUE(runUntil([&] { return b.room->InRoom(); }, 2.0));
    // Remembered so that declining can be shown to leave B in the very same room.
    const std::string publicRoom = b.room->CurrentRoomName();

    // Declining first: the wait goes on as it was.
    challenge(a, 0);
    ASSERT_TRUE(invited(b));
    ASSERT_TRUE(b.click(kInvitation + "RejectButton"));
    world.advance(0.5);
    EXPECT_EQ(b.room->CurrentRoomName(), publicRoom);
    // The invitation is for a private game, but only accepting it may change the type B has
    // chosen.
    EXPECT_EQ(b.game().type, MyGameType::TwoPlayer);

    challenge(a, 0);
    ASSERT_TRUE(invited(b));
    ASSERT_TRUE(b.click(kInvitation + "AcceptButton"));
    // B is in a room before and after the change, so the name has to be compared as well. The
    // longer limit covers leaving one room and joining the other.
    ASSERT_TRUE(
        runUntil([&] { return b.room->InRoom() && b.room->CurrentRoomName() == code; }, 5.0));
    // A long time passes so that anything left over from the public wait would have come into
    // effect.
    world.advance(20.0);
    EXPECT_EQ(b.room->CurrentRoomName(), code) << "no bots of the public wait, no second join";
    // The line is logged once for each attempt, so a repeated join would show here even if it
    // ended in the same room.
    EXPECT_EQ(b.app.log().count("Trying to join room: " + code), 1u);
    // Neither the public wait nor the private one may have started a match.
    EXPECT_EQ(b.gameSceneLoads, 0);
}

TEST_F(FriendsTest, ARoomThatAsksAnotherStakeThanOfferedIsLeft) {
    // Both have plenty of coins, so B's balance cannot be what stops him from taking a seat at
    // 2000.
    addClients({kA, kB}, 100000);
    MenuClient& a = client(0);
    MenuClient& b = client(1);
    ASSERT_TRUE(a.click("MenuCanvas/PrivateButton"));
    ASSERT_TRUE(a.click("GameConfiguration/PlusButton"));
    ASSERT_TRUE(a.click("GameConfiguration/PlayButton"));
    ASSERT_TRUE(runUntil([&] { return a.room->InRoom(); }, 2.0));
    world.advance(0.5);
    // The room asks 2000; the invitation says 500.
    sendAs(a, kB, "INVITE_TO_PLAY_PRIVATE;A;500;" + a.room->CurrentRoomName());
    ASSERT_TRUE(invited(b));
    ASSERT_TRUE(b.click(kInvitation + "AcceptButton"));
    // Covers both steps, joining the room and leaving it again.
    world.advance(2.0);
    EXPECT_FALSE(b.room->InRoom());
    // B is told that the join failed and is not simply put back in the menu.
    EXPECT_TRUE(b.shown("MatchPlayersCanvas/FailedToJoinRoomWindow"));
}

} // namespace

namespace {

TEST(FriendNameTest, FourteenCharactersOrMoreAreCutToTwelveAndDots) {
    // Thirteen characters stay whole; with a fourteenth, twelve are kept and three dots follow.
    EXPECT_EQ(cutFriendName("ABCDEFGHIJKLM"), "ABCDEFGHIJKLM");
    EXPECT_EQ(cutFriendName("ABCDEFGHIJKLMN"), "ABCDEFGHIJKL...");
    // These thirteen letters take two bytes each in UTF-8, so a count of bytes would give 26 and
    // cut the name.
    EXPECT_EQ(cutFriendName("ÄÄÄÄÄÄÄÄÄÄÄÄÄ"), "ÄÄÄÄÄÄÄÄÄÄÄÄÄ") << "characters, not bytes";
    // The filter may match in the middle of a name and in either case.
    EXPECT_TRUE(nameMatches("Bartholomew", "THOL"));
    // An empty filter matches, which is why clearing the input brings the named entries back.
    EXPECT_TRUE(nameMatches("Bart", ""));
    EXPECT_FALSE(nameMatches("Bart", "bert"));
}

} // namespace
