/*
 * Runs one or more game clients in one simulated world and follows them from the menu through
 * public tables, private rooms and typed codes to the match, or back out of the wait. Clients meet
 * through the room service and the lobby's room list, so what one does reaches another only as
 * time advances; runUntil waits for such an effect up to a limit, while fixed steps test exact
 * delays. Checks compare a client's screen with its game state, its room and its log. Tests with
 * several rounds add new clients under new ids each time, because the clients of earlier rounds
 * stay in the world.
 */
#include "tests/ui/menu_fixture.h"

#include "core/static_strings.h"
#include "match/player_avatar_controller.h"
#include "platform/clipboard.h"
#include "platform/image/downloaded_pictures.h"
#include "scenes/game_scene.h"
#include "tests/support/picture_bytes.h"
#include "ui/control_avatars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace {

using menu_testing::MenuClient;
using menu_testing::MenuTest;

// These prefixes end in a slash and are joined with a child's name; a check on the window itself
// uses its bare name.
const std::string kCanvas = "MatchPlayersCanvas/";
const std::string kConfiguration = "GameConfiguration/";
const std::string kCodeDialog = "EnterCodeDialog/";

// Holds the click paths that the tests share. Each helper starts from the main menu, and its
// failed checks are reported without ending the calling test.
class MatchmakingTest : public MenuTest {
  protected:
    // The menu's way to a public table of `seats` at the lowest stake.
    void choosePublicTable(MenuClient& c, int seats) {
        // Any count other than 2 chooses the four-seat table. A failed ASSERT returns from this
        // helper only, so the calling test carries on.
        ASSERT_TRUE(
            c.click(seats == 2 ? "MenuCanvas/TwoPlayerButton" : "MenuCanvas/FourPlayerButton"));
        ASSERT_TRUE(c.click(kConfiguration + "PlayButton"));
    }
    // A new private room at the stake `plusClicks` above the lowest.
    std::string createPrivateRoom(MenuClient& c, int plusClicks = 0) {
        // ASSERT cannot be used in a function that returns a value, so this helper checks with
        // EXPECT and returns a name even after a failure.
        EXPECT_TRUE(c.click("MenuCanvas/PrivateButton"));
        // No click leaves the lowest stake of 500; two clicks reach 10000, the stake that the test
        // of joining by code relies on.
        for (int i = 0; i < plusClicks; ++i)
            c.click(kConfiguration + "PlusButton");
        EXPECT_TRUE(c.click(kConfiguration + "PlayButton"));
        EXPECT_TRUE(runUntil([&] { return c.room->InRoom(); }, 2.0));
        // Being in the room comes before the screen has caught up, so a little more time passes
        // before the caller looks at it.
        world.advance(0.5);
        // The room's name is the code that other players type.
        return c.room->CurrentRoomName();
    }
    // Types `code` in the join dialog of the private-room screen.
    void typeCode(MenuClient& c, const std::string& code) {
        // Stops before the join button, so the caller can check the dialog or press Join itself.
        // Typing adds to what the field holds, which lets a test type a code in two parts.
        EXPECT_TRUE(c.click("MenuCanvas/PrivateButton"));
        EXPECT_TRUE(c.click(kConfiguration + "PrivateRoomJoin"));
        EXPECT_TRUE(c.shown("EnterCodeDialog"));
        c.type(kCodeDialog + "CodeInput", code);
    }
    // How long the room connection is kept while the game is in the background: short during a
    // public wait or a joined one, long for the creator of a private room and after a wait is
    // left.
    double keepAlive(MenuClient& c) { return c.room->keepAliveInBackground(); }
    ControlAvatars& screen(MenuClient& c) {
        return c.behaviour<ControlAvatars>("MatchPlayersController");
    }
};

TEST_F(MatchmakingTest, TwoPlayersChoosingTheSameTableMeetAndBothLoadTheMatch) {
    addClients({"AAAA000000000001", "BBBB000000000002"});
    MenuClient& a = client(0);
    MenuClient& b = client(1);
    choosePublicTable(a, 2);
    EXPECT_TRUE(a.shown(kCanvas + "BackButton"));
    EXPECT_TRUE(a.shown(kCanvas + "CancelGameButton"));
    EXPECT_FALSE(a.shown(kCanvas + "RoomIDObject"));
    EXPECT_FALSE(a.shown(kCanvas + "StartPrivateButton"));
    EXPECT_FALSE(a.shown(kCanvas + "Oppo1/ProgressBar")) << "two seats search for one opponent";
    EXPECT_DOUBLE_EQ(keepAlive(a), StaticStrings::photonDisconnectTimeout);
    EXPECT_TRUE(a.app.log().has("Timeout 0.2s"));
    // The second lets A's room come into being first, so that B joins it instead of opening
    // another. The check on B's missing back button depends on these roles.
    world.advance(1.0);
    choosePublicTable(b, 2);
    ASSERT_TRUE(runUntil([&] { return a.shown(kCanvas + "Oppo0/Avatar"); }, 3.0));
    EXPECT_EQ(a.element(kCanvas + "Oppo0/Avatar/Image").picture(), "avatar1");
    EXPECT_EQ(a.text(kCanvas + "Oppo0/Avatar/Name"), "Name " + b.id) << "the one met, by name";
    ASSERT_TRUE(runUntil([&] { return b.shown(kCanvas + "Oppo0/Avatar"); }, 3.0));
    EXPECT_EQ(b.text(kCanvas + "Oppo0/Avatar/Name"), "Name " + a.id);
    EXPECT_EQ(a.room->CurrentRoomName(), b.room->CurrentRoomName());
    EXPECT_FALSE(b.shown(kCanvas + "BackButton")) << "a joiner of someone's room has no way back";
    // The count includes the player himself, so one opponent makes 2.
    EXPECT_EQ(a.game().currentPlayersCount, 2) << "one arrival counted once";
    ASSERT_TRUE(runUntil([&] { return a.inGame() && b.inGame(); }, 5.0));
    EXPECT_EQ(a.game().opponentsIDs[0], b.id);
    EXPECT_EQ(b.game().opponentsIDs[0], a.id);
    EXPECT_EQ(a.game().payoutCoins, 500);
    EXPECT_EQ(a.manager->rooms.screen, nullptr);
    EXPECT_EQ(b.manager->rooms.screen, nullptr);
    // More time passes after the match has loaded, to show that nothing left over from the wait
    // loads the scene a second time.
    world.advance(5.0);
    EXPECT_EQ(a.gameSceneLoads, 1);
    EXPECT_EQ(b.gameSceneLoads, 1);
}

TEST_F(MatchmakingTest, AnOpponentsSocialPictureIsDownloadedBeforeHeCountsAndShownInTheMatch) {
    // The real match scene is needed because the end of the test looks at the avatar on the
    // opponent's seat.
    addClients({"AAAA000000000001", "BBBB000000000002"}, kCoins, buildGameScene);
    MenuClient& a = client(0);
    MenuClient& b = client(1);
    const std::string url = "https://pictures.test/b.png";
    const std::string png = testing_support::pngHeader(200, 200);
    // B's profile is set in A's backend only, since A is the one who looks it up and downloads the
    // picture.
    a.backend->setUserData(b.id, testing_support::userData({{"LoggedType", "Facebook"},
                                                            {"PlayerName", "Bea"},
                                                            {"AvatarIndex", "fb"},
                                                            {"PlayerAvatarUrl", url}}));
    a.pictures->serve(url, png);
    // A slow download opens a gap in which the opponent is known but his picture is not there yet.
    // The check 0.5 s after the request falls inside it.
    a.pictures->delay = 1.0;
    choosePublicTable(a, 2);
    world.advance(1.0);
    choosePublicTable(b, 2);
    ASSERT_TRUE(runUntil([&] { return a.pictures->asked.size() == 1; }, 3.0));
    world.advance(0.5);
    EXPECT_EQ(a.game().currentPlayersCount, 1) << "he counts once his picture is in";
    EXPECT_FALSE(a.shown(kCanvas + "Oppo0/Avatar"));

    ASSERT_TRUE(runUntil([&] { return a.shown(kCanvas + "Oppo0/Avatar"); }, 2.0));
    const Picture picture = a.element(kCanvas + "Oppo0/Avatar/Image").picture();
    // The picture's name is the key under which the downloaded bytes are kept; find gives null for
    // a name it does not hold, hence the ASSERT before the bytes are read.
    const auto* kept = a.app.single<images::DownloadedPictures>().find(picture);
    ASSERT_NE(kept, nullptr) << picture;
    EXPECT_EQ(kept->bytes, png);
    EXPECT_EQ(a.game().currentPlayersCount, 2);

    ASSERT_TRUE(runUntil([&] { return a.inGame() && b.inGame(); }, 5.0));
    // The match scene has just become active; the extra second lets it set up its seats.
    world.advance(1.0);
    const auto& seats = a.game().playerObjects;
    // The opponent is looked up by id, so the test does not depend on the order of the seats.
    const auto seat =
        std::find_if(seats.begin(), seats.end(), [&](const auto& s) { return s->id == b.id; });
    ASSERT_NE(seat, seats.end());
    EXPECT_EQ((*seat)->avatar, picture);
    ASSERT_TRUE((*seat)->AvatarObject);
    const auto* status = (*seat)->AvatarObject->get<PlayerAvatarController>();
    // Both pointers are checked before use: the seat object may lack the controller, and the
    // controller may lack its avatar.
    ASSERT_TRUE(status && status->Avatar);
    EXPECT_EQ(status->Avatar->picture(), picture) << "his seat shows it";
}

TEST_F(MatchmakingTest, AloneInATwoSeatRoomABotTakesTheSeatAndTheMatchLoads) {
    addClients({"AAAA000000000001"});
    MenuClient& a = client(0);
    choosePublicTable(a, 2);
    // Nobody else is in the world, so the seat can be filled only by a bot. The limit of 10 s
    // covers the wait for a human that comes first.
    ASSERT_TRUE(runUntil([&] { return a.shown(kCanvas + "Oppo0/Avatar"); }, 10.0));
    EXPECT_EQ(a.game().opponentsIDs[0], "_BOT0");
    EXPECT_FALSE(a.element(kCanvas + "Oppo0/Avatar/Image").picture().empty());
    // The test does not fix the bot's name or picture; it asks that they are not empty and that
    // the screen shows the name held in the game state.
    EXPECT_EQ(a.text(kCanvas + "Oppo0/Avatar/Name"), a.game().opponentsNames[0]);
    EXPECT_FALSE(a.game().opponentsNames[0].empty());
    const auto& sounds = a.app.audio().events();
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(),
                            [](const engine::AudioEvent& e) { return e.clip == "player_join"; }));
    ASSERT_TRUE(runUntil([&] { return a.inGame(); }, 4.0));
    EXPECT_EQ(a.game().currentPlayersCount, 2);
}

TEST_F(MatchmakingTest, APrivateRoomJoinedByCodeStartsWithTheStartButton) {
    addClients({"AAAA000000000001", "BBBB000000000002"});
    MenuClient& a = client(0);
    MenuClient& b = client(1);
    // Two clicks above the lowest stake make it 10000, so the creator's stake differs from the 500
    // on the joiner's own screen.
    const std::string code = createPrivateRoom(a, 2);
    EXPECT_TRUE(a.app.log().has("Joined and created"));
    EXPECT_TRUE(a.app.log().has("Timeout infinity"));
    // A creator may have to leave the game to send the code to friends, and the long keep-alive
    // holds the room meanwhile.
    EXPECT_DOUBLE_EQ(keepAlive(a), StaticStrings::photonDisconnectTimeoutLong);
    EXPECT_EQ(a.text(kCanvas + "RoomIDObject/RoomIDText"), code);
    EXPECT_EQ(a.game().privateRoomID, code);
    EXPECT_TRUE(a.shown(kCanvas + "CancelButton"));
    EXPECT_FALSE(a.shown(kCanvas + "CancelGameButton"));
    // A private room has four seats, so three slots offer an invitation; a slot loses its button
    // once a player sits there.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(a.shown(kCanvas + "Oppo" + std::to_string(slot) + "/InviteButton"));
    EXPECT_FALSE(a.usable(kCanvas + "StartPrivateButton")) << "alone it cannot start";

    // B's own screen shows the lowest stake; the room asks for A's 10000.
    typeCode(b, code);
    ASSERT_TRUE(b.click(kCodeDialog + "JoinButton"));
    // The stake comes from the room found by the code and is already in place right after the
    // click, before B has joined.
    EXPECT_EQ(b.game().payoutCoins, 10000);
    EXPECT_TRUE(b.app.log().has("Joined by id!"));
    EXPECT_TRUE(b.shown("MatchPlayersCanvas"));
    EXPECT_FALSE(b.shown(kCanvas + "RoomIDObject")) << "the code panel is the creator's";
    EXPECT_FALSE(b.shown(kCanvas + "StartPrivateButton")) << "so is the start";
    EXPECT_DOUBLE_EQ(keepAlive(b), StaticStrings::photonDisconnectTimeout);
    ASSERT_TRUE(runUntil([&] { return a.shown(kCanvas + "Oppo0/Avatar"); }, 3.0));
    EXPECT_FALSE(a.shown(kCanvas + "Oppo0/InviteButton"));
    EXPECT_TRUE(a.usable(kCanvas + "StartPrivateButton"));

    // A minute is far longer than a public wait needs to bring in bots, so slots that are still
    // empty show that none will come.
    world.advance(60.0);
    EXPECT_EQ(a.game().opponentsIDs, (std::vector<std::string>{b.id, "", ""}))
        << "a private room never gets bots";
    EXPECT_FALSE(a.inGame());
    EXPECT_TRUE(a.shown(kCanvas + "LongTimeMessage"));

    // With two players present the button is usable, and the match starts with two of the four
    // seats empty.
    ASSERT_TRUE(a.click(kCanvas + "StartPrivateButton"));
    EXPECT_TRUE(a.app.log().has("Start Game"));
    ASSERT_TRUE(runUntil([&] { return a.inGame() && b.inGame(); }, 4.0));
    EXPECT_EQ(b.game().payoutCoins, 10000) << "the joiner plays for the creator's stake";
}

TEST_F(MatchmakingTest, APrivateRoomWhoseCreatorLeavesShowsTheFailedWindow) {
    addClients({"AAAA000000000001", "BBBB000000000002"});
    MenuClient& a = client(0);
    MenuClient& b = client(1);
    const std::string code = createPrivateRoom(a);
    typeCode(b, code);
    b.click(kCodeDialog + "JoinButton");
    // Waits until A has counted B, so that A leaves a room that B is really in and not one he is
    // still joining.
    ASSERT_TRUE(runUntil([&] { return a.game().currentPlayersCount == 2; }, 3.0));
    ASSERT_TRUE(a.click(kCanvas + "CancelButton"));
    EXPECT_FALSE(a.shown("MatchPlayersCanvas"));
    ASSERT_TRUE(runUntil([&] { return b.shown(kCanvas + "FailedToJoinRoomWindow"); }, 3.0));
    world.advance(0.5);
    EXPECT_FALSE(b.room->InRoom());

    // OK closes the configuration and code windows as well and ends at the main menu. A joiner who
    // cancels the wait himself finds the code dialog still open.
    ASSERT_TRUE(b.click(kCanvas + "FailedToJoinRoomWindow/OkButton"));
    EXPECT_FALSE(b.shown("MatchPlayersCanvas"));
    EXPECT_FALSE(b.shown("GameConfiguration"));
    EXPECT_FALSE(b.shown("EnterCodeDialog"));
    EXPECT_TRUE(b.shown("MenuCanvas"));
    // Longer than any start would take, to show that the broken-up room brings neither player into
    // a match.
    world.advance(10.0);
    EXPECT_FALSE(a.inGame());
    EXPECT_FALSE(b.inGame());
}

// How a typed code is looked up in the lobby's latest room list.
TEST_F(MatchmakingTest, JoiningByCode) {
    addClients({"AAAA000000000001", "BBBB000000000002"});
    MenuClient& a = client(0);
    MenuClient& b = client(1);
    const std::string code = createPrivateRoom(a);

    // The code is typed in two parts, seven digits and then one, to see the join button switch on
    // exactly at the eighth.
    typeCode(b, code.substr(0, 7));
    EXPECT_FALSE(b.usable(kCodeDialog + "JoinButton")) << "7 digits cannot be sent";
    EXPECT_TRUE(b.shown(kCodeDialog + "ConfirmationText"));
    // Changes just the last digit: a code ending in 9 gets an 8 and any other gets a 9, so the
    // typed code has the right length and a matching start but is never A's.
    const std::string wrongLast = code.back() == '9' ? "8" : "9";
    b.type(kCodeDialog + "CodeInput", wrongLast);
    EXPECT_TRUE(b.usable(kCodeDialog + "JoinButton")) << "8 digits can";
    EXPECT_FALSE(b.shown(kCodeDialog + "ConfirmationText"));
    ASSERT_TRUE(b.click(kCodeDialog + "JoinButton"));
    EXPECT_TRUE(b.shown(kCodeDialog + "FailedDialog")) << "only the exact name matches";
    EXPECT_FALSE(b.game().JoinedByID) << "the play button still makes a room of its own";
    b.click(kCodeDialog + "FailedDialog/OkButton");
    // A's room is in the list, so the failure comes from the name that differs and not from an
    // empty lobby.
    EXPECT_TRUE(b.app.log().contains("Rooms count: 1"));
    // A code has 8 digits: a ninth is not taken while typing, nor letters.
    b.click(kCodeDialog + "CloseButton");
    ASSERT_TRUE(b.click(kConfiguration + "PrivateRoomJoin"));
    EXPECT_EQ(b.fieldText(kCodeDialog + "CodeInput"), "") << "closing emptied it";
    // Ten characters are typed after the dialog was emptied; the ninth digit and the letter must
    // both be dropped, which leaves exactly the code.
    b.type(kCodeDialog + "CodeInput", code + "0x");
    EXPECT_EQ(b.fieldText(kCodeDialog + "CodeInput"), code);
    b.click(kCodeDialog + "CloseButton");

    // A room the latest lobby update no longer lists is not found.
    a.click(kCanvas + "CancelButton");
    // The lookup uses the list last received, so B needs a lobby update after A has left; the same
    // code then finds an empty list.
    world.advance(1.0);
    b.click(kCodeDialog + "FailedDialog/OkButton");
    b.click(kCodeDialog + "CloseButton");
    typeCode(b, code);
    ASSERT_TRUE(b.click(kCodeDialog + "JoinButton"));
    EXPECT_TRUE(b.shown(kCodeDialog + "FailedDialog"));
    EXPECT_TRUE(b.app.log().has("no rooms!"));
    EXPECT_FALSE(b.room->InRoom());

    // The play button behind the dialog then makes B's own room at B's stake.
    b.click(kCodeDialog + "CloseButton");
    // The failed lookups left JoinedByID false, so Play makes a new room and does not try the old
    // code again.
    ASSERT_TRUE(b.click(kConfiguration + "PlayButton"));
    ASSERT_TRUE(runUntil([&] { return b.room->InRoom(); }, 2.0));
    EXPECT_NE(b.room->CurrentRoomName(), code);
    EXPECT_EQ(b.game().payoutCoins, 500);
    EXPECT_TRUE(b.app.log().has("Joined and created"));
}

// A listed room whose stake is missing or not a stake is never joined.
TEST_F(MatchmakingTest, ARoomWithoutAReadableStakeEndsInTheNotEnoughCoinsWindow) {
    // One coin below the largest 32-bit value, 2147483646. A stake that cannot be read counts as
    // 2147483647, so even this player is one coin short; with fewer coins the test could not tell
    // it from a lower stake.
    addClients({"BBBB000000000002"}, std::numeric_limits<std::int32_t>::max() - 1);
    MenuClient& b = client(0);
    // The empty text leaves the property out altogether; the other two are present but are no
    // number and no valid amount.
    for (const char* stake : {"", "lots", "-500"}) {
        SCOPED_TRACE(std::string("stake \"") + stake + "\"");
        RoomInfo listed{"12345678", 1, 4, true, {}};
        if (*stake)
            listed.properties["pc"] = stake;
        // The list is written straight into the game state, so the lookup finds a room that does
        // not exist on the service.
        b.game().rooms = {listed};
        typeCode(b, "12345678");
        ASSERT_TRUE(b.click(kCodeDialog + "JoinButton"));
        // Only the largest stake is beyond this player's coins.
        EXPECT_TRUE(b.shown("Dialog"));
        EXPECT_EQ(b.game().payoutCoins, 500) << "the refusal gives back the screen's stake";
        world.advance(0.5);
        EXPECT_FALSE(b.room->InRoom());
        EXPECT_FALSE(b.shown("MatchPlayersCanvas"));
        // Closes the windows from the top down, so the next round starts again from the main menu.
        b.click("Dialog/OkButton");
        b.click(kCodeDialog + "CloseButton");
        b.click(kConfiguration + "CloseButton");
    }
}

TEST_F(MatchmakingTest, TheShareTextGoesOnTheClipboardWithTheCodeAsShown) {
    addClients({"AAAA000000000001"});
    MenuClient& a = client(0);
    const auto clipboard = std::make_shared<MemoryClipboard>();
    // The clipboard kept in memory lets the test read back what was copied; it has to be provided
    // before the first share.
    a.app.provide<Clipboard>(clipboard);
    const std::string link = "https://play.google.com/store/apps/details?id=" +
                             std::string(StaticStrings::AndroidPackageName);
    const auto shareText = [&](const std::string& code) {
        return "Join me in Ludo Zorvi. My PRIVATE ROOM CODE is: " + code +
               "\n\nDownload Ludo Zorvi from: " + link;
    };
    // No time passes between Play and Share, so the room has no name yet and the text carries the
    // placeholder that the screen shows.
    a.click("MenuCanvas/PrivateButton");
    a.click(kConfiguration + "PlayButton");
    ASSERT_TRUE(a.click(kCanvas + "RoomIDObject/ShareButton")) << "before the room exists";
    EXPECT_EQ(clipboard->text(), shareText("Fetching..."));
    EXPECT_TRUE(a.shown("Notice/Text"));
    EXPECT_EQ(a.text("Notice/Text"),
              "Copied to the clipboard: the room code and the link to the game. Paste it to "
              "your friends.");
    world.advance(Notice::kShownSeconds + 0.1);
    EXPECT_FALSE(a.shown("Notice/Text")) << "the notice goes by itself";

    // A code with leading zeros is set directly, since a real room's code cannot be chosen here.
    // Had it passed through a number, it would come back as 12345.
    a.inScope([&] { screen(a).updateRoomID("00012345"); });
    EXPECT_EQ(a.text(kCanvas + "RoomIDObject/RoomIDText"), "00012345");
    // The invite button on a free slot shares the same text as the share button.
    ASSERT_TRUE(a.click(kCanvas + "Oppo1/InviteButton"));
    EXPECT_EQ(clipboard->text(), shareText("00012345"));
}

TEST_F(MatchmakingTest, AShareWithNoClipboardSaysSoAndPointsToTheCodeShown) {
    addClients({"AAAA000000000001"});
    MenuClient& a = client(0);
    a.click("MenuCanvas/PrivateButton");
    a.click(kConfiguration + "PlayButton");
    // This client was given no clipboard, so the copy fails; the notice must then send the player
    // to the code on the screen and not claim that it was copied.
    ASSERT_TRUE(a.click(kCanvas + "RoomIDObject/ShareButton"));
    EXPECT_TRUE(a.shown("Notice/Text"));
    EXPECT_EQ(a.text("Notice/Text"),
              "The code could not be copied: this device has no clipboard the game can use. Tell "
              "your friends the code shown here.");
}

// The public cancel looks again 3 s later and leaves only when nobody else came.
TEST_F(MatchmakingTest, CancellingAPublicWait) {
    struct Case {
        bool withHuman;
        bool leaves;
    };
    int round = 0;
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.withHuman ? "with a human" : "alone");
        // The tag makes the ids differ between rounds: AAAA000000000001 and BBBB000000000001
        // first, then the same ending in 2.
        const std::string tag = std::to_string(++round);
        addClients({"AAAA00000000000" + tag, "BBBB00000000000" + tag});
        // The two clients just added are the last two in the list; client(0) would still be the
        // first round's player.
        MenuClient& a = *clients[clients.size() - 2];
        MenuClient& b = *clients.back();
        choosePublicTable(a, 4);
        world.advance(1.0);
        if (c.withHuman) {
            choosePublicTable(b, 4);
            ASSERT_TRUE(runUntil([&] { return a.game().currentPlayersCount == 2; }, 2.0));
        }
        ASSERT_TRUE(a.click(kCanvas + "CancelGameButton"));
        EXPECT_FALSE(a.shown(kCanvas + "CancelGameButton"));
        // The two steps stand on either side of the delay: at 2.95 s the player must still be in
        // the room, at 3.15 s the decision has been made.
        world.advance(3.0 - 0.05);
        EXPECT_TRUE(a.room->InRoom()) << "the cancel waits 3 s";
        world.advance(0.2);
        EXPECT_EQ(!a.room->InRoom(), c.leaves);
        EXPECT_EQ(a.shown("MatchPlayersCanvas"), !c.leaves);
        EXPECT_FALSE(a.shown(kCanvas + "CancelGameButton"));
        // The length logged is the number of other players in the room, and 0 is what lets the
        // cancel go through.
        EXPECT_TRUE(a.app.log().has(c.withHuman ? "Length: 1" : "Length: 0"));
        EXPECT_EQ(a.app.log().has("Timeout 2"), c.leaves);
        // The long keep-alive comes back only when the player has left; while the wait goes on,
        // the short one must stay.
        EXPECT_DOUBLE_EQ(keepAlive(a), c.leaves ? StaticStrings::photonDisconnectTimeoutLong
                                                : StaticStrings::photonDisconnectTimeout);
        if (!c.leaves) {
            // Two of the four seats are still free, so the limit leaves time for bots to fill
            // them.
            EXPECT_TRUE(runUntil([&] { return a.inGame() && b.inGame(); }, 15.0))
                << "the wait goes on to a match";
        }
    }
}

// Leaving a wait by its own controls brings back the long background keep-alive, as the
// public cancel does.
TEST_F(MatchmakingTest, LeavingAWaitRestoresTheLongKeepAlive) {
    // In both cases B is the one who leaves; A only provides the private room for the second.
    struct Case {
        const char* name;
        bool joinedByCode;
        const char* control;
    };
    int round = 0;
    for (const Case& c : {Case{"public wait, back button", false, "BackButton"},
                          Case{"joined by code, cancel", true, "CancelButton"}}) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(++round);
        addClients({"AAAA00000000000" + tag, "BBBB00000000000" + tag});
        MenuClient& a = *clients[clients.size() - 2];
        MenuClient& b = *clients.back();
        if (c.joinedByCode) {
            typeCode(b, createPrivateRoom(a));
            ASSERT_TRUE(b.click(kCodeDialog + "JoinButton"));
            ASSERT_TRUE(runUntil([&] { return a.game().currentPlayersCount == 2; }, 3.0));
        } else {
            choosePublicTable(b, 4);
            world.advance(1.0);
        }
        // Checked before leaving: if the long value were already set here, the last check of the
        // round would prove nothing.
        ASSERT_DOUBLE_EQ(keepAlive(b), StaticStrings::photonDisconnectTimeout);
        ASSERT_TRUE(b.click(kCanvas + c.control));
        world.advance(0.5);
        EXPECT_FALSE(b.room->InRoom());
        EXPECT_FALSE(b.shown("MatchPlayersCanvas"));
        EXPECT_DOUBLE_EQ(keepAlive(b), StaticStrings::photonDisconnectTimeoutLong);
    }
}

// A code that did not lead into a room leaves the private-room screen's play button making a
// room of its own at the stake the screen shows.
TEST_F(MatchmakingTest, AfterARefusedOrCancelledJoinThePlayButtonMakesANewRoom) {
    struct Case {
        const char* name;
        bool refused; // for too few coins; otherwise joined and then cancelled
    };
    int round = 0;
    for (const Case& c : {Case{"refused for the stake", true}, Case{"cancelled wait", false}}) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(++round);
        addClients({"AAAA00000000000" + tag, "BBBB00000000000" + tag});
        MenuClient& a = *clients[clients.size() - 2];
        MenuClient& b = *clients.back();
        const std::string code = createPrivateRoom(a);
        if (c.refused) {
            // The lobby's entry is replaced by one with the same code but a stake just above
            // kCoins, so the code is found and then refused for the coins. The real room has the
            // lowest stake and would let B in.
            RoomInfo listed{code, 1, 4, true, {}};
            listed.properties["pc"] = std::to_string(kCoins + 1);
            b.game().rooms = {listed};
            typeCode(b, code);
            ASSERT_TRUE(b.click(kCodeDialog + "JoinButton"));
            EXPECT_TRUE(b.shown("Dialog"));
            EXPECT_FALSE(b.game().JoinedByID);
            EXPECT_EQ(b.game().payoutCoins, 500) << "the screen's stake again";
            ASSERT_TRUE(b.click("Dialog/OkButton"));
        } else {
            typeCode(b, code);
            ASSERT_TRUE(b.click(kCodeDialog + "JoinButton"));
            // B must have arrived before he cancels, so that a completed join is undone and not
            // one still on its way.
            ASSERT_TRUE(runUntil([&] { return a.game().currentPlayersCount == 2; }, 3.0));
            ASSERT_TRUE(b.click(kCanvas + "CancelButton"));
            world.advance(0.5);
            ASSERT_FALSE(b.room->InRoom());
        }
        // Both ways end with the code dialog still open over the configuration screen, so from
        // here on the steps are the same.
        ASSERT_TRUE(b.shown("EnterCodeDialog"));
        ASSERT_TRUE(b.click(kCodeDialog + "CloseButton"));
        ASSERT_TRUE(b.click(kConfiguration + "PlayButton"));
        ASSERT_TRUE(runUntil([&] { return b.room->InRoom(); }, 2.0));
        world.advance(0.5);
        // A new name shows that B did not go back into A's room, and the code panel below shows
        // that he now counts as a creator.
        EXPECT_NE(b.room->CurrentRoomName(), code);
        EXPECT_TRUE(b.app.log().has("Joined and created"));
        EXPECT_TRUE(b.shown(kCanvas + "RoomIDObject"));
        EXPECT_EQ(b.text(kCanvas + "RoomIDObject/RoomIDText"), b.room->CurrentRoomName());
    }
}

// Quick Game plays at a public table, whichever table screen the player looked at before.
TEST_F(MatchmakingTest, AQuickGameAfterAnotherTableScreenPlaysThePublicTwoSeatTable) {
    int round = 0;
    for (const char* visited : {"PrivateButton", "FourPlayerButton"}) {
        SCOPED_TRACE(visited);
        const std::string tag = std::to_string(++round);
        addClients({"AAAA00000000000" + tag});
        MenuClient& a = *clients.back();
        // Looks at another table type and closes it without playing, so its choice of private or
        // four seats is what Quick Game has to override.
        ASSERT_TRUE(a.click("MenuCanvas/" + std::string(visited)));
        ASSERT_TRUE(a.click(kConfiguration + "CloseButton"));
        ASSERT_TRUE(a.click("MenuCanvas/QuickGameButton"));
        world.advance(0.5);
        ASSERT_TRUE(a.room->InRoom());
        // The property names the kind of table, here two seats at 500. The ASSERT above matters,
        // because at throws when the property is missing.
        EXPECT_EQ(std::get<std::string>(a.room->CurrentRoomProperties().at("m")),
                  "ClassicTwoPlayer500");
        EXPECT_FALSE(a.shown(kCanvas + "RoomIDObject"));
        EXPECT_TRUE(a.shown(kCanvas + "CancelGameButton"));
        ASSERT_TRUE(runUntil([&] { return a.inGame(); }, 15.0)) << "a bot fills the seat";
        EXPECT_EQ(a.game().opponentsIDs[0], "_BOT0");
    }
}

// A wait left while the room side had bots or the start pending must end with nothing of it
// left: no bot in the cleared slots, no match scene without a room.
TEST_F(MatchmakingTest, ALeftWaitLeavesNoBotsAndNoStartBehind) {
    struct Case {
        const char* name;
        // Seconds from choosing the table to pressing cancel; the private case does not use it.
        double waitBeforeLeaving;
        bool privateRoom;
    };
    int round = 0;
    for (const Case& c :
         {Case{"public, bot wait run out", 3.5, false}, Case{"public, bots arriving", 5.2, false},
          Case{"private, start pressed", 0.0, true}}) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(++round);
        addClients({"AAAA00000000000" + tag, "BBBB00000000000" + tag});
        MenuClient& a = *clients[clients.size() - 2];
        MenuClient& b = *clients.back();
        if (c.privateRoom) {
            const std::string code = createPrivateRoom(a);
            typeCode(b, code);
            b.click(kCodeDialog + "JoinButton");
            // The start button needs a second player, so B has to be counted before it is pressed.
            ASSERT_TRUE(runUntil([&] { return a.game().currentPlayersCount == 2; }, 3.0));
            ASSERT_TRUE(a.click(kCanvas + "StartPrivateButton"));
            // One second after the press the start is still pending, which is the moment when
            // leaving must call it off.
            world.advance(1.0);
            ASSERT_TRUE(a.click(kCanvas + "CancelButton"));
        } else {
            choosePublicTable(a, 4);
            world.advance(c.waitBeforeLeaving);
            ASSERT_TRUE(a.click(kCanvas + "CancelGameButton"));
        }
        // Long enough for a bot or a match start that was not called off to show itself.
        world.advance(12.0);
        EXPECT_FALSE(a.room->InRoom());
        EXPECT_FALSE(a.inGame());
        EXPECT_EQ(a.game().opponentsIDs, (std::vector<std::string>{"", "", ""}));
        // The count falls to 0, not 1: outside a wait the player himself is not counted either.
        EXPECT_EQ(a.game().currentPlayersCount, 0);
    }
}

TEST_F(MatchmakingTest, PauseAndResumeAreLogged) {
    addClients({"AAAA000000000001"});
    MenuClient& a = client(0);
    a.app.setPaused(true);
    world.advance(0.1);
    EXPECT_EQ(a.app.log().count("Application pause"), 1u);
    a.app.setPaused(false);
    world.advance(0.1);
    EXPECT_EQ(a.app.log().count("Application resume"), 1u);
    // Counted again after the resume, so that a resume which also logged a pause would be noticed.
    EXPECT_EQ(a.app.log().count("Application pause"), 1u);
}

} // namespace
