/*
 * Plays the main menu as one signed-in client: each test clicks elements by their canvas path,
 * lets simulated time pass, then compares what the menu shows with the client's game state, stored
 * settings, log and fake backend. Settings that the menu reads while loading are written first and
 * take effect through a reload of the scene. Several tests run a table of cases on the same
 * client, so state carries over from one case to the next and the order of the cases matters where
 * nothing resets it. Backend work and scene changes finish later than the click that starts them,
 * which is why time is advanced before their results are checked.
 */
#include "tests/ui/menu_fixture.h"

#include "core/player_data.h"
#include "core/static_strings.h"
#include "scenes/game_scene.h"
#include "ui/control_avatars.h"
#include "ui/init_menu_script.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

using menu_testing::MenuClient;
using menu_testing::MenuTest;
using testing_support::BackendOperation;

// The fixture derives the shown name from the id, so this player appears as "Name
// AAAA000000000001" until a test renames him.
const std::string kId = "AAAA000000000001";

class InitMenuTest : public MenuTest {
  protected:
    // Signs in a single client, so index 0 is the one just added. A test that needs a real match
    // scene calls addClients itself, because this helper passes no scene builder.
    MenuClient& signIn(int coins = kCoins) {
        addClients({kId}, coins);
        return client(0);
    }
    // Enters the menu again, as a return from a match does.
    void reenterMenu(MenuClient& c) {
        // The load runs in this client's scope and the time step follows it, so that checks after
        // the call see the reloaded menu and not the one being left.
        c.inScope([&] { c.app.LoadScene("MenuScene"); });
        world.advance(0.1);
    }
    engine::Settings& settings(MenuClient& c) { return c.app.settings(); }
};

// The game manager holds references to the menu's elements, so they are compared by identity with
// the elements found by path; an equal name or text would not prove that the right object was
// registered.
TEST_F(InitMenuTest, TheMenuShowsThePlayerAndRegistersItsElements) {
    MenuClient& a = signIn(1234);
    EXPECT_EQ(a.text("MenuCanvas/PlayerName"), "Name " + kId);
    EXPECT_EQ(a.element("MenuCanvas/PlayerAvatar").picture(), "avatar1");
    EXPECT_EQ(a.text("MenuCanvas/CoinsText"), "1234");
    GameManager& game = a.game();
    EXPECT_EQ(game.dialog.get(), a.find("Dialog"));
    EXPECT_EQ(game.tablesCanvas.get(), a.find("TablesCanvas"));
    EXPECT_EQ(game.myNameElement.get(), a.find("MenuCanvas/PlayerName"));
    EXPECT_EQ(game.MatchPlayersCanvas.get(), a.find("MatchPlayersCanvas"));
    EXPECT_EQ(game.backButtonMatchPlayers.get(), a.find("MatchPlayersCanvas/BackButton"));
    EXPECT_NE(game.initMenuScript.get(), nullptr);
    EXPECT_NE(game.controlAvatars.get(), nullptr);
    // rooms.screen points to the MatchmakingScreen base, so the controller is cast to that base
    // before the two addresses are compared.
    EXPECT_EQ(a.manager->rooms.screen, static_cast<MatchmakingScreen*>(game.controlAvatars.get()));
    EXPECT_FLOAT_EQ(a.app.audio().masterVolume(), 1.0f);
}

TEST_F(InitMenuTest, SoundsSwitchedOffSilenceTheMenu) {
    MenuClient& a = signIn();
    // The stored flag is inverted: 1 means silent, and a missing key means that sounds are on.
    // Hence 1 gives volume 0 and deleting the key gives volume 1 again.
    settings(a).SetInt(StaticStrings::SoundsKey, 1);
    reenterMenu(a);
    EXPECT_FLOAT_EQ(a.app.audio().masterVolume(), 0.0f);
    settings(a).DeleteKey(StaticStrings::SoundsKey);
    reenterMenu(a);
    EXPECT_FLOAT_EQ(a.app.audio().masterVolume(), 1.0f);
}

TEST_F(InitMenuTest, EveryEighthGameAsksForARatingUntilThePlayerRates) {
    MenuClient& a = signIn();
    EXPECT_FALSE(a.shown("RateWindow")) << "a fresh device counts 1 game";
    // An empty games value stands for a device with no stored count; gamesAfter is the count
    // expected once the menu has loaded.
    struct Case {
        std::optional<int> games;
        bool rated;
        bool asks;
        int gamesAfter;
    };
    // Asking moves the count on, 8 becoming 9, so that coming back to the menu without playing
    // does not ask again; 9 and 7 are no multiples of 8 and stay as they are. The rated flag is
    // set by the 16 case and never removed, so unrated cases that expect the window must stand
    // before it.
    for (const Case& c :
         {Case{8, false, true, 9}, Case{9, false, false, 9}, Case{7, false, false, 7},
          Case{16, true, false, 16}, Case{std::nullopt, false, false, 1}}) {
        if (c.games)
            settings(a).SetInt(StaticStrings::GamesPlayedKey, *c.games);
        else
            settings(a).DeleteKey(StaticStrings::GamesPlayedKey);
        if (c.rated)
            settings(a).SetInt(StaticStrings::GameRatedKey, 1);
        reenterMenu(a);
        const std::string label = "games " + std::to_string(c.games.value_or(-1));
        EXPECT_EQ(a.shown("RateWindow"), c.asks) << label;
        // The default of 1 matches the count of a fresh device, so the last case passes whether
        // the menu stored a 1 or left the key missing.
        EXPECT_EQ(settings(a).GetInt(StaticStrings::GamesPlayedKey, 1), c.gamesAfter) << label;
    }
}

TEST_F(InitMenuTest, RatingRemembersItAndOpensTheStorePage) {
    MenuClient& a = signIn();
    settings(a).SetInt(StaticStrings::GamesPlayedKey, 8);
    reenterMenu(a);
    ASSERT_TRUE(a.click("RateWindow/RateButton"));
    EXPECT_FALSE(a.shown("RateWindow"));
    EXPECT_EQ(settings(a).GetInt(StaticStrings::GameRatedKey), 1);
    EXPECT_EQ(a.app.device().openedLinks(),
              std::vector<std::string>{"market://details?id=" +
                                       std::string(StaticStrings::AndroidPackageName)});
    // 16 is the next multiple of 8 and would ask again; the window stays away because the rated
    // flag was stored by the click above.
    settings(a).SetInt(StaticStrings::GamesPlayedKey, 16);
    reenterMenu(a);
    EXPECT_FALSE(a.shown("RateWindow"));
}

// What the name-change window makes of the typed name, and of the backend's answers.
TEST_F(InitMenuTest, ChangingTheName) {
    // An empty logged means that no log line is checked for the case.
    struct Case {
        std::string typed;
        std::optional<BackendOperation> failing;
        std::string nameAfter; // empty: the old name stays
        int coinsAdded;
        bool tooShort;
        std::string logged;
    };
    // The phrase counts only in its exact spelling: typed as it is, it adds coins and leaves the
    // name alone, while its lower-case form is taken as an ordinary name.
    const std::string phrase(StaticStrings::addCoinsHackString);
    std::string lowered = phrase;
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
    // hence the step through unsigned char.
    for (char& letter : lowered)
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    const Case cases[] = {
        {"Zorro", std::nullopt, "Zorro", 0, false, ""},
        {"Z", std::nullopt, "Z", 0, false, ""},
        {phrase, std::nullopt, "", 1000000, false, ""},
        {lowered, std::nullopt, lowered, 0, false, ""},
        {"", std::nullopt, "", 0, true, ""},
        {"   ", std::nullopt, "", 0, true, ""},
        {"Zorro", BackendOperation::UpdateUserTitleDisplayName, "", 0, false,
         "Title Display name updated error: 1500"},
        {"Zorro", BackendOperation::UpdateUserData, "", 0, false, "Data updated error Down"},
    };
    MenuClient& a = signIn(5000);
    const std::string oldName = "Name " + kId;
    for (const Case& c : cases) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        // The cases share one client, so a failure set for an earlier case, the name it left
        // behind and the stored guest name are all undone here. Coins are not reset; they are read
        // again as the base, 1005000 after the phrase has added its million to 5000.
        a.backend->stopFailing();
        a.inScope([&] { a.game().nameMy = oldName; });
        a.element("MenuCanvas/PlayerName").setText(oldName);
        settings(a).DeleteKey(StaticStrings::GuestPlayerNameKey);
        const int coinsBefore = a.game().myPlayerData->GetCoins();
        const std::size_t nameRequests = a.backend->displayNameUpdates().size();
        if (c.failing)
            a.backend->failWith(*c.failing, BackendError{1500, "Down"});

        ASSERT_TRUE(a.click("MenuCanvas/NameButton"));
        // The blank case follows the empty one, which left the warning showing, so this also
        // proves that opening the window hides an old warning.
        EXPECT_FALSE(a.shown("ChangeNameDialog/TooShortText"));
        a.inScope([&] {
            a.behaviour<engine::InputField>("ChangeNameDialog/NameInput").setText(c.typed);
        });
        a.click("ChangeNameDialog/ConfirmButton");
        // The backend answers after the click, so the name, the coins and the log are settled only
        // after this step.
        world.advance(0.5);

        const std::string shown = c.nameAfter.empty() ? oldName : c.nameAfter;
        EXPECT_EQ(a.text("MenuCanvas/PlayerName"), shown);
        EXPECT_EQ(a.game().nameMy, shown);
        // The key was deleted before the case, so a refused name must leave it empty; that is why
        // this compares with nameAfter and not with the name shown.
        EXPECT_EQ(settings(a).GetString(StaticStrings::GuestPlayerNameKey), c.nameAfter);
        EXPECT_EQ(a.game().myPlayerData->GetCoins(), coinsBefore + c.coinsAdded);
        // Only a name that is too short keeps the window open for another try. It closes after a
        // backend failure too, with the old name still in place.
        EXPECT_EQ(a.shown("ChangeNameDialog"), c.tooShort);
        EXPECT_EQ(a.shown("ChangeNameDialog/TooShortText"), c.tooShort);
        // A request is expected even in the failing cases, since the backend records it before
        // refusing. A blank name and the coin phrase must not reach the backend at all.
        const bool sent = !c.tooShort && c.coinsAdded == 0;
        EXPECT_EQ(a.backend->displayNameUpdates().size(), nameRequests + (sent ? 1 : 0));
        if (sent) {
            EXPECT_EQ(a.backend->displayNameUpdates().back(), kId) << "the display name is the id";
        }
        if (!c.logged.empty()) {
            EXPECT_TRUE(a.app.log().contains(c.logged)) << c.logged;
        }
        if (c.coinsAdded != 0) {
            EXPECT_EQ(a.text("MenuCanvas/CoinsText"), std::to_string(coinsBefore + c.coinsAdded));
        }
        // A case with a too-short name still has the window open here, and the next case starts by
        // opening it from the menu.
        a.click("ChangeNameDialog/CloseButton");
    }
    const auto& written = a.backend->dataUpdates();
    // Takes the first data update that carries the name; the ASSERT below guards the dereference
    // when none does.
    const auto named = std::find_if(written.begin(), written.end(), [](const auto& update) {
        return update.data.contains("PlayerName");
    });
    ASSERT_NE(named, written.end());
    EXPECT_EQ(named->permission, DataPermission::Public);
}

// The window opens with the current name, says how long a name may be and keeps to it while
// typing, in characters (a name of 14 two-byte letters fits).
TEST_F(InitMenuTest, TheNameWindowStartsWithTheNameAndKeepsToItsLength) {
    MenuClient& a = signIn(5000);
    const std::string field = "ChangeNameDialog/NameInput";
    a.inScope([&] { a.game().nameMy = "Zorro"; });
    ASSERT_TRUE(a.click("MenuCanvas/NameButton"));
    EXPECT_EQ(a.fieldText(field), "Zorro");
    EXPECT_EQ(a.text("ChangeNameDialog/LimitText"), "Up to 14 characters");

    a.click("ChangeNameDialog/CloseButton");
    EXPECT_EQ(a.fieldText(field), "") << "closing keeps nothing typed";
    ASSERT_TRUE(a.click("MenuCanvas/NameButton"));
    // The window opened with "Zorro" filled in. Without emptying the field, those five letters
    // would use up part of the 14 allowed.
    a.inScope([&] { a.behaviour<engine::InputField>(field).setText(""); });
    // Each letter is two bytes in UTF-8, so the 14 letters take 28 bytes, and a limit counted in
    // bytes would cut the name at 7.
    std::string fourteen;
    for (int i = 0; i < 14; ++i)
        fourteen += "\xc5\x9d";
    // Sixteen characters are typed and the last two must be dropped. The x can follow the escape
    // directly because it is no hex digit; a letter from a to f would be read as part of the
    // escape.
    a.type(field, fourteen + "\xc5\x9dx");
    EXPECT_EQ(a.fieldText(field), fourteen);
    a.click("ChangeNameDialog/ConfirmButton");
    world.advance(0.5);
    EXPECT_EQ(a.game().nameMy, fourteen);
    EXPECT_EQ(a.text("MenuCanvas/PlayerName"), fourteen);
}

TEST_F(InitMenuTest, TheTableNumberIsReadFromItsText) {
    MenuClient& a = signIn();
    struct Case {
        std::string text;
        int tableNumber;
    };
    // Text that gives no number leaves the previous table number, so the order matters: "four" and
    // the empty text keep the 4 of the first case, and 99999999999, too large for a 32-bit int,
    // keeps the 2 read from " 2 " with its spaces.
    for (const Case& c :
         {Case{"4", 4}, Case{"four", 4}, Case{"", 4}, Case{" 2 ", 2}, Case{"99999999999", 2}}) {
        a.element("TablesCanvas/TextTableNumber").setText(c.text);
        a.inScope([&] { a.game().initMenuScript->setTableNumber(); });
        EXPECT_EQ(a.game().tableNumber, c.tableNumber) << "\"" << c.text << "\"";
    }
    EXPECT_TRUE(a.app.log().contains("The table number \"four\" is not a number"));
}

TEST_F(InitMenuTest, OfflinePlayFromTheTableScreenLoadsTheMatchWithNoRoom) {
    // The match scene is built for real here, because the seats in playerObjects are checked after
    // the load.
    addClients({kId}, kCoins, buildGameScene);
    MenuClient& a = client(0);
    ASSERT_TRUE(a.click("MenuCanvas/OfflineButton"));
    EXPECT_TRUE(a.shown("TablesCanvas"));
    EXPECT_FALSE(a.shown("MenuCanvas"));
    EXPECT_FALSE(a.shown("TablesCanvas/TheMillButton")) << "offered online only";
    EXPECT_TRUE(a.game().roomOwner);

    // Going back must undo the offline choice before the same path is taken again, this time
    // through to the match.
    ASSERT_TRUE(a.click("TablesCanvas/BackButton"));
    EXPECT_FALSE(a.game().offlineMode);
    EXPECT_TRUE(a.shown("MenuCanvas"));
    EXPECT_TRUE(a.shown("MenuCanvas/GameTitle"));

    a.click("MenuCanvas/OfflineButton");
    // The button's name gives the expected values: 4 seats and a stake of 2000.
    ASSERT_TRUE(a.click("TablesCanvas/Table4_2000"));
    world.advance(0.5);
    EXPECT_TRUE(a.inGame());
    EXPECT_FALSE(a.room->InRoom());
    EXPECT_EQ(a.game().payoutCoins, 2000);
    EXPECT_EQ(a.game().requiredPlayers, 4);
    EXPECT_EQ(a.game().playerObjects.size(), 4u) << "three computer players";
    EXPECT_EQ(a.manager->rooms.screen, nullptr) << "the matchmaking screen went with the menu";
    // Every press clicked, the table's too, whose own behaviour replaced its handlers.
    const auto& sounds = a.app.audio().events();
    // The four clicks are Offline, Back, Offline again and the table.
    EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(),
                            [](const engine::AudioEvent& e) { return e.clip == "button_click"; }),
              4);
}

TEST_F(InitMenuTest, ATableTooDearForTheBalanceShowsTheDialog) {
    // One coin less than the stake of the table chosen below, so the refusal is tested right at
    // its edge.
    MenuClient& a = signIn(1999);
    a.click("MenuCanvas/OfflineButton");
    ASSERT_TRUE(a.click("TablesCanvas/Table2_2000"));
    world.advance(0.5);
    EXPECT_TRUE(a.shown("Dialog"));
    EXPECT_FALSE(a.inGame());
    EXPECT_TRUE(a.app.log().has("Fee: 2000  Coins: 1999"));
}

TEST_F(InitMenuTest, EachScreenshotGetsANameOfItsOwnAndTheNoticeSaysWhereItWent) {
    MenuClient& a = signIn();
    testing_support::TempDir data;
    const char* before = std::getenv("XDG_DATA_HOME");
    // The value is copied at once, since the pointer from getenv may no longer be valid after
    // setenv changes the variable.
    const std::optional<std::string> kept =
        before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    // 2024-05-01 12:30:15 UTC, read in the test's own time zone.
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1714566615));
    // A clock that stands still puts all the shots in the same second, which forces the names to
    // differ by something other than the time.
    a.app.provide<WallClock>(std::make_shared<WallClock>(WallClock{[when] { return when; }}));
    std::optional<std::string> refusal;
    engine::Device::Handlers handlers;
    // An empty result means that the picture was saved, a text is the reason why it was not. The
    // handler holds refusal by reference, so setting it later changes the answer without
    // installing a new handler.
    handlers.captureScreen = [&refusal](const std::string& file) {
        if (!refusal)
            std::ofstream(file) << "picture";
        return refusal;
    };
    a.app.device().setHandlers(handlers);
    const std::time_t time = std::chrono::system_clock::to_time_t(when);
    // The expected stamp is made from local time, so the test passes in any time zone; in UTC it
    // reads 2024-05-01-12-30-15.
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
    const std::filesystem::path folder = data.path() / "ludo-zorvi" / "screenshots";

    // The first shot has the plain name and the next two get -2 and -3. The notice is replaced by
    // each shot, so afterwards it names the third.
    for (int shot = 1; shot <= 3; ++shot)
        a.click("MenuCanvas/ScreenshotButton");
    const std::string name = std::string("ludo-zorvi-") + stamp;
    EXPECT_EQ(a.app.device().screenshots(),
              (std::vector<std::string>{(folder / (name + ".png")).string(),
                                        (folder / (name + "-2.png")).string(),
                                        (folder / (name + "-3.png")).string()}));
    EXPECT_EQ(a.text("Notice/Text"),
              "Screenshot saved as " + name + "-3.png in " + folder.string() + ".");

    refusal = "the disk is full";
    a.click("MenuCanvas/ScreenshotButton");
    EXPECT_EQ(a.text("Notice/Text"), "The screenshot was not saved: the disk is full. Check "
                                     "that the game may write to " +
                                         folder.string() + ".");
    EXPECT_TRUE(a.app.log().contains("The screenshot was not saved: the disk is full"));
    // The handler refers to the local refusal, so it is removed before that variable goes out of
    // scope.
    a.app.device().setHandlers({});
    // The environment belongs to the whole process, so later tests would see the temporary folder.
    // The checks above are EXPECTs, which do not leave the test early and skip this; a variable
    // that was missing before is removed, not set to empty.
    if (kept)
        ::setenv("XDG_DATA_HOME", kept->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(InitMenuTest, SwitchingUserReturnsToTheLoginScene) {
    MenuClient& a = signIn();
    ASSERT_TRUE(a.click("MenuCanvas/SwitchUserButton"));
    // Switching user ends the session as well as the scene: the login scene is active, the manager
    // is gone and the room connection is closed.
    world.advance(0.5);
    EXPECT_EQ(a.app.activeScene(), "LoginSplash");
    EXPECT_EQ(a.game().playfabManager.get(), nullptr);
    EXPECT_FALSE(a.room->IsConnected());
}

} // namespace
