// The menu against the game's real services run in-process: the player backend on a data
// folder, the room hub and the chat hub.
#include "account/facebook_manager.h"
#include "account/play_fab_manager.h"
#include "core/game_manager.h"
#include "core/player_data.h"
#include "embedded/embedded_services.h"
#include "scenes/game_scene.h"
#include "scenes/menu_scene.h"

#include "tests/support/embedded_phone.h"
#include "tests/support/temp_dir.h"

#include "engine/app.h"
#include "engine/widgets.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using Phone = testing_support::EmbeddedPhone;

// Follows two players from their first sign-in to the first charge of a match. Both phones share
// one world and one set of services, so what one stores the other can read.
TEST(EmbeddedMenuTest, TwoNewGuestsRenameThemselvesMeetAtATableAndPayTheStake) {
    // Declared first and so destroyed last, after the services and the phones that work on this
    // folder.
    testing_support::TempDir data;
    auto opened = EmbeddedServices::open(data.path());
    // The other alternative is the reason as text, printed when the services do not open.
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<EmbeddedServices>>(opened))
        << std::get<std::string>(opened);
    EmbeddedServices& services = *std::get<std::unique_ptr<EmbeddedServices>>(opened);
    engine::World world;
    Phone ann(world, services, "ann", 1);
    Phone bob(world, services, "bob", 2);
    services.tickOn(ann.app);
    ann.signInAsNewGuest("device-of-ann", "Guest100001");
    bob.signInAsNewGuest("device-of-bob", "Guest100002");
    ASSERT_TRUE(world.runUntil(
        [&] {
            return ann.app.activeScene() == "MenuScene" && bob.app.activeScene() == "MenuScene";
        },
        10.0));
    EXPECT_EQ(ann.game().myPlayerData->GetCoins(), 5000);

    {
        // The input field is set directly on the widget here, so the test opens the app's scope
        // itself.
        engine::App::Scope scope(ann.app);
        ann.click("MenuCanvas/NameButton");
        ann.app.find("ChangeNameDialog/NameInput")->get<engine::InputField>()->setText("Ann");
        ann.click("ChangeNameDialog/ConfirmButton");
    }
    // The new name is not there at once after the click, so the test waits for it before reading
    // the label.
    ASSERT_TRUE(world.runUntil([&] { return ann.game().nameMy == "Ann"; }, 2.0));
    EXPECT_EQ(ann.app.find("MenuCanvas/PlayerName")->text(), "Ann");

    ann.click("MenuCanvas/TwoPlayerButton");
    ann.click("GameConfiguration/PlayButton");
    // The second between the two presses gives Ann time to be waiting at a table before Bob looks
    // for one.
    world.advance(1.0);
    bob.click("MenuCanvas/TwoPlayerButton");
    bob.click("GameConfiguration/PlayButton");
    ASSERT_TRUE(world.runUntil(
        [&] {
            return ann.app.activeScene() == "GameScene" && bob.app.activeScene() == "GameScene";
        },
        10.0));
    // Bob's opponent must be Ann herself, which shows that the two met and neither was seated with
    // someone else.
    EXPECT_EQ(bob.game().opponentsIDs[0], ann.id());
    EXPECT_EQ(bob.game().opponentsNames[0], "Ann") << "the new name is what others read";
    EXPECT_EQ(ann.game().opponentsNames[0], "Guest100002");

    // Each client charges its own player's stake at the start of the match.
    std::optional<std::string> annCoins;
    world.advance(1.0);
    {
        engine::App::Scope scope(bob.app);
        // Ann's coins are read through Bob's client, so the number comes from the stored record
        // and not from what Ann's own client believes.
        bob.clients.backend.GetUserData(
            ann.id(), [&](const UserData& record) { annCoins = record.at("Coins").value; },
            [](const BackendError& error) { ADD_FAILURE() << error.message; });
    }
    // `annCoins` stays empty until the answer arrives. After an error it is never filled, and the
    // wait ends after two seconds.
    ASSERT_TRUE(world.runUntil([&] { return annCoins.has_value(); }, 2.0));
    // The 5000 coins she began with less the stake of 500.
    EXPECT_EQ(*annCoins, "4500");
}

} // namespace
