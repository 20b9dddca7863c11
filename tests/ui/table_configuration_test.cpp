/*
 * Drives the table configuration screen by clicking menu buttons and toggles through the fixture,
 * then compares what the screen shows with the shared game state, the stored settings and the
 * joined room's properties. Elements are addressed by their path from the canvas. Some tests also
 * call a controller directly, past the buttons, to reach cases that the buttons do not offer.
 * Where a click can lead to a room, world.advance runs before the result is checked.
 */
#include "tests/ui/menu_fixture.h"

#include "core/static_strings.h"
#include "ui/game_configration_controller.h"
#include "ui/init_menu_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TableConfigurationTest = menu_testing::MenuTest;

const std::string kScreen = "GameConfiguration/";
const std::string kMatchmaking = "MatchPlayersCanvas";

// The stake starts low every time; the variant is the one chosen last, on this run or an
// earlier one.
TEST_F(TableConfigurationTest, TheScreenOpensAtTheLowestStakeAndTheVariantChosenLast) {
    addClients({"AAAA000000000001"});
    auto& a = client(0);
    EXPECT_EQ(a.app.settings().GetInt("LastGameMode", -1), -1);
    ASSERT_TRUE(a.click("MenuCanvas/TwoPlayerButton"));
    EXPECT_TRUE(a.isOn(kScreen + "Toggle0")) << "Classic at first";
    EXPECT_EQ(a.game().mode, MyGameMode::Classic);
    // Three presses lead from the first stake, 500, to the fourth, 50000, so the later return to
    // 500 is a visible change.
    for (int i = 0; i < 3; ++i)
        a.click(kScreen + "PlusButton");
    a.toggle(kScreen + "Toggle2");
    ASSERT_EQ(a.game().payoutCoins, 50000);
    ASSERT_EQ(a.game().mode, MyGameMode::Master);
    a.click(kScreen + "CloseButton");
    EXPECT_FALSE(a.shown("GameConfiguration"));
    EXPECT_EQ(a.game().payoutCoins, 50000) << "hiding leaves the shared choice";
    EXPECT_EQ(a.game().mode, MyGameMode::Master);
    // After closing, the text already reads 500 while the shared stake is still 50000; the next
    // opening brings payoutCoins down to 500 as well.
    EXPECT_EQ(a.text(kScreen + "BidText"), "500");
    EXPECT_EQ(a.app.settings().GetInt("LastGameMode", -1), 2);
    EXPECT_FALSE(a.app.settings().unsaved());

    a.game().mode = MyGameMode::Classic; // as after a match of another variant
    ASSERT_TRUE(a.click("MenuCanvas/FourPlayerButton"));
    EXPECT_EQ(a.text(kScreen + "BidText"), "500");
    EXPECT_EQ(a.game().payoutCoins, 500);
    // Master has to come from the stored 2, since the shared mode was just set to Classic.
    EXPECT_EQ(a.game().mode, MyGameMode::Master);
    EXPECT_FALSE(a.isOn(kScreen + "Toggle0"));
    EXPECT_FALSE(a.isOn(kScreen + "Toggle1"));
    EXPECT_TRUE(a.isOn(kScreen + "Toggle2"));
    EXPECT_FALSE(a.usable(kScreen + "MinusButton"));
    EXPECT_TRUE(a.usable(kScreen + "PlusButton"));
    a.click(kScreen + "CloseButton");

    // A stored value this screen never writes is Classic.
    for (const int stored : {-1, 3, 1 << 30}) {
        // -1 and 3 lie just outside the toggles' 0 to 2, and 1 << 30 far outside. The mode is
        // still Master before the first round, so Classic there comes from the fallback.
        a.app.settings().SetInt("LastGameMode", stored);
        ASSERT_TRUE(a.click("MenuCanvas/TwoPlayerButton"));
        EXPECT_TRUE(a.isOn(kScreen + "Toggle0")) << stored;
        EXPECT_EQ(a.game().mode, MyGameMode::Classic) << stored;
        a.click(kScreen + "CloseButton");
    }
}

TEST_F(TableConfigurationTest, TheStakeButtonsStopAtBothEnds) {
    addClients({"AAAA000000000001"});
    auto& a = client(0);
    a.click("MenuCanvas/TwoPlayerButton");
    // index counts the presses made so far. At index 7 PlusButton is no longer usable, so the
    // eighth press must leave the stake at 5M.
    for (int index = 0; index < 8; ++index) {
        const auto at = static_cast<std::size_t>(index);
        EXPECT_EQ(a.text(kScreen + "BidText"), StaticStrings::bidValuesStrings[at]);
        EXPECT_EQ(a.game().payoutCoins, StaticStrings::bidValues[at]);
        EXPECT_EQ(a.usable(kScreen + "MinusButton"), index > 0) << "index " << index;
        EXPECT_EQ(a.usable(kScreen + "PlusButton"), index < 7) << "index " << index;
        a.click(kScreen + "PlusButton");
    }
    EXPECT_EQ(a.text(kScreen + "BidText"), "5M");
    // Calling the handler directly bypasses the unusable button and tests the handler's own limit.
    a.inScope([&] { a.behaviour<GameConfigrationController>("GameConfiguration").IncreaseBid(); });
    EXPECT_EQ(a.game().payoutCoins, 5000000) << "no stake above the last";
    // One step down gives 2M, so neither extra increase moved the position past the last stake.
    a.click(kScreen + "MinusButton");
    EXPECT_EQ(a.text(kScreen + "BidText"), "2M");
    EXPECT_EQ(a.game().payoutCoins, 2000000);
}

TEST_F(TableConfigurationTest, EachToggleChoosesItsVariantAndOneStaysOn) {
    addClients({"AAAA000000000001"});
    auto& a = client(0);
    a.click("MenuCanvas/TwoPlayerButton");
    struct Case {
        const char* toggle;
        MyGameMode mode;
    };
    // A new client opens on Classic, so starting with Toggle1 makes each step a real change of
    // variant. Toggle0 comes last to leave Classic on for the repeated tap below.
    for (const Case& c : {Case{"Toggle1", MyGameMode::Quick}, Case{"Toggle2", MyGameMode::Master},
                          Case{"Toggle0", MyGameMode::Classic}}) {
        a.toggle(kScreen + c.toggle);
        EXPECT_EQ(a.game().mode, c.mode) << c.toggle;
        for (const char* other : {"Toggle0", "Toggle1", "Toggle2"})
            EXPECT_EQ(a.isOn(kScreen + other), std::string(other) == c.toggle) << c.toggle;
    }
    a.toggle(kScreen + "Toggle0");
    EXPECT_TRUE(a.isOn(kScreen + "Toggle0")) << "a tap on the chosen variant keeps it";
    EXPECT_EQ(a.game().mode, MyGameMode::Classic);
}

TEST_F(TableConfigurationTest, TheTitleAndTheCodeEntryFollowTheGameType) {
    addClients({"AAAA000000000001"});
    auto& a = client(0);
    struct Case {
        const char* button;
        const char* title;
        MyGameType type;
        bool codeEntry;
    };
    // The private room stands between the other two so that the code entry has to appear and then
    // disappear again on the same screen.
    for (const Case& c :
         {Case{"TwoPlayerButton", "Two Players", MyGameType::TwoPlayer, false},
          Case{"PrivateButton", "Private Room", MyGameType::Private, true},
          Case{"FourPlayerButton", "Four Players", MyGameType::FourPlayer, false}}) {
        a.click("MenuCanvas/" + std::string(c.button));
        EXPECT_EQ(a.text(kScreen + "TitleText"), c.title);
        EXPECT_EQ(a.game().type, c.type);
        EXPECT_EQ(a.shown(kScreen + "PrivateRoomJoin"), c.codeEntry) << c.button;
        a.click(kScreen + "CloseButton");
    }
    // The loop ended with Four Players and a closed screen, so the type must stay as it was while
    // the call itself opens the screen.
    a.inScope([&] { a.game().initMenuScript->ShowGameConfiguration(3); });
    EXPECT_EQ(a.game().type, MyGameType::FourPlayer) << "an unknown index keeps the type";
    EXPECT_TRUE(a.shown("GameConfiguration"));
}

// The balance against the stake, on each way to a table.
TEST_F(TableConfigurationTest, TooFewCoinsShowTheDialogAndExactlyTheStakePlays) {
    struct Case {
        int coins;
        bool plays;
    };
    int round = 0;
    // The lowest stake is 500: a balance of 499 is one coin short, and 500 shows that an equal
    // balance is enough.
    for (const Case& c : {Case{499, false}, Case{500, true}}) {
        const std::string id = "AAAA00000000000" + std::to_string(++round);
        addClients({id}, c.coins);
        auto& a = *clients.back();
        a.click("MenuCanvas/TwoPlayerButton");
        a.click(kScreen + "PlayButton");
        world.advance(0.5);
        EXPECT_EQ(a.shown("Dialog"), !c.plays) << c.coins;
        EXPECT_EQ(a.shown(kMatchmaking), c.plays) << c.coins;
        EXPECT_EQ(a.room->InRoom(), c.plays) << c.coins;
        if (a.room->InRoom()) {
            EXPECT_EQ(std::get<std::string>(a.room->CurrentRoomProperties().at("m")),
                      "ClassicTwoPlayer500");
        }
        // In the 500 round no dialog is up, so this click's result is not checked; the expectation
        // after it holds in both rounds.
        a.click("Dialog/OkButton");
        EXPECT_FALSE(a.shown("Dialog"));
        a.room->LeaveRoom();
        world.advance(0.5);
    }
}

// Before any table is chosen the shared stake is the largest of all; a quick game must not
// play for more than the player holds. The menu's quick-game button asks for the lowest stake.
TEST_F(TableConfigurationTest, AQuickGameChecksTheBalanceAgainstTheCurrentStake) {
    // 5000 coins lie between the lowest stake, 500, and the largest, 5000000. The same balance is
    // therefore refused by the direct call and accepted through the button, which sets the stake
    // first.
    addClients({"AAAA000000000001"}, 5000);
    auto& a = client(0);
    a.inScope([&] { a.game().initMenuScript->startQuickGame(); });
    world.advance(0.5);
    EXPECT_TRUE(a.shown("Dialog"));
    EXPECT_FALSE(a.room->InRoom());

    a.click("MenuCanvas/QuickGameButton");
    world.advance(0.5);
    ASSERT_TRUE(a.room->InRoom());
    EXPECT_EQ(a.game().tableNumber, 2);
    EXPECT_EQ(std::get<std::string>(a.room->CurrentRoomProperties().at("m")),
              "ClassicTwoPlayer500");
    EXPECT_TRUE(a.shown(kMatchmaking));
}

} // namespace
