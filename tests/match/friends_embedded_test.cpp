// Two players who meet in a match become friends through the player card and the friend-request
// dialog, on the game's real services run in-process.
#include "autoplay/friend_autoplay.h"
#include "embedded/embedded_services.h"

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

// A phone of the game that can read its player's friends list.
struct Phone : testing_support::EmbeddedPhone {
    using EmbeddedPhone::EmbeddedPhone;

    // Empty while no answer has arrived, which differs from a list that came back with no friends
    // in it.
    std::optional<std::vector<std::string>> friends;
    void askFriends() {
        engine::App::Scope scope(app);
        // Drops the previous answer, so a wait on this value can only be ended by the answer to
        // the new question.
        friends.reset();
        clients.backend.GetFriendsList(
            [this](const std::vector<FriendInfo>& list) {
                friends.emplace();
                for (const FriendInfo& info : list)
                    friends->push_back(info.FriendPlayFabId);
            },
            [](const BackendError& error) { ADD_FAILURE() << error.message; });
    }
};

// Ann and Bob, new guests, at one two-player table on one set of services.
class FriendsEmbeddedTest : public ::testing::Test {
  protected:
    // Opens the services, builds both phones on them and signs both players in. Opening yields
    // either the services or an error text, so the variant is checked before it is unpacked. A
    // fatal failure here makes GoogleTest skip the test body, which may therefore count on both
    // phones being in the menu.
    void SetUp() override {
        auto opened = EmbeddedServices::open(data.path());
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<EmbeddedServices>>(opened))
            << std::get<std::string>(opened);
        services = std::move(std::get<std::unique_ptr<EmbeddedServices>>(opened));
        ann.emplace(world, *services, "ann", 1);
        bob.emplace(world, *services, "bob", 2);
        services->tickOn(ann->app);
        ann->signInAsNewGuest("device-of-ann", "Ann");
        bob->signInAsNewGuest("device-of-bob", "Bob");
        ASSERT_TRUE(world.runUntil(
            [&] {
                return ann->app.activeScene() == "MenuScene" &&
                       bob->app.activeScene() == "MenuScene";
            },
            10.0));
    }

    void meetInAMatch() {
        ann->click("MenuCanvas/TwoPlayerButton");
        ann->click("GameConfiguration/PlayButton");
        // Gives Ann a second's head start, so her request for a table is in before Bob makes his.
        world.advance(1.0);
        bob->click("MenuCanvas/TwoPlayerButton");
        bob->click("GameConfiguration/PlayButton");
        ASSERT_TRUE(world.runUntil(
            [&] {
                return ann->app.activeScene() == "GameScene" &&
                       bob->app.activeScene() == "GameScene";
            },
            10.0));
        world.advance(1.0);
    }

    // Compares whole lists, so an extra or doubled entry fails as much as a missing one.
    void expectFriendsOfEachOther() {
        ann->askFriends();
        bob->askFriends();
        ASSERT_TRUE(world.runUntil([&] { return ann->friends && bob->friends; }, 5.0));
        EXPECT_EQ(*ann->friends, std::vector<std::string>{bob->id()});
        EXPECT_EQ(*bob->friends, std::vector<std::string>{ann->id()});
    }

    // Members are destroyed from the bottom up: the phones go before the world and the services
    // they were built on, and the directory holding the services' data goes last. Moving a line
    // here changes that order.
    testing_support::TempDir data;
    std::unique_ptr<EmbeddedServices> services;
    engine::World world;
    std::optional<Phone> ann, bob;
};

TEST_F(FriendsEmbeddedTest, AnAcceptedRequestPutsEachInTheOthersList) {
    meetInAMatch();
    Phone& ann = *this->ann;
    Phone& bob = *this->bob;
    ann.click("Seat2/Avatar2/Body"); // two seats: the opponent sits opposite
    ASSERT_TRUE(ann.shown("PlayerInfoWindow"));
    ann.click("PlayerInfoWindow/AddFriendButton");
    // The request has to travel from one phone to the other, so the test waits for Bob's dialog
    // for up to five seconds of world time.
    ASSERT_TRUE(world.runUntil([&] { return bob.shown("FriendRequestDialog/AcceptButton"); }, 5.0));
    EXPECT_TRUE(ann.shown("AddedFriendWindow"));
    EXPECT_EQ(bob.app.find("FriendRequestDialog/Text")->text(), "Ann want to add you to Friends");
    bob.click("FriendRequestDialog/AcceptButton");
    ASSERT_TRUE(world.runUntil([&] { return bob.shown("AddedFriendWindow"); }, 5.0));
    expectFriendsOfEachOther();
}

TEST_F(FriendsEmbeddedTest, TheDriverAsksEachOpponentOnceAndAcceptsRequests) {
    // The drivers are added in the menu but have to work in the match, so they hang on the
    // persistent root and not on the menu's scene. Ann's driver only asks and Bob's only accepts,
    // which leaves a single request to follow.
    for (Phone* phone : {&*ann, &*bob}) {
        engine::App::Scope scope(phone->app);
        auto& driver =
            phone->app.persistentRoot().createChild("Friends").add<autoplay::FriendAutoplay>();
        (phone == &*ann ? driver.addFriends : driver.acceptRequests) = true;
    }
    meetInAMatch();
    ASSERT_TRUE(world.runUntil(
        [&] {
            // Waits for the success message on both sides and for both confirmation windows to
            // close again without a click from the test.
            return ann->app.log().has("Added friend successfully") &&
                   bob->app.log().has("Added friend successfully") &&
                   !ann->shown("AddedFriendWindow") && !bob->shown("AddedFriendWindow");
        },
        30.0));
    // Ten more seconds give Ann's driver the chance to ask again; the count of one then shows that
    // it did not.
    world.advance(10.0);
    EXPECT_EQ(ann->app.log().count("Added friend successfully"), 1u) << "asked once";
    expectFriendsOfEachOther();
}

} // namespace
