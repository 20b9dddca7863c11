/*
 * Tests PlayFabPlayerData without the manager: seeding an account, adding coins, recording bought
 * packs and the check at first sign-in. The part hangs on a plain behaviour and works on two
 * records, the one in GameManager and the one in the fake backend. Changes show at once in the
 * updates sent, while answers to requests need a world step. The tests therefore read lastUpdate()
 * straight after a call and stored() after stepping.
 */
#include "account/play_fab_player_data.h"

#include "core/game_manager.h"
#include "core/player_data.h"

#include "tests/support/fake_backend.h"

#include "engine/app.h"
#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using testing_support::BackendOperation;
using testing_support::FakeBackend;
using testing_support::userData;

// The player-data part alone, on a plain behaviour of a signed-in player's App, with a backend
// and a wall clock pinned at the Unix epoch.
class PlayFabPlayerDataTest : public ::testing::Test {
  protected:
    static constexpr const char* kPlayer = "8E2A41F07C5B3D19";

    PlayFabPlayerDataTest() {
        app.provide<BackendClient>(backend);
        app.provide(std::make_shared<WallClock>(
            WallClock{[] { return std::chrono::system_clock::time_point{}; }}));
        backend->signIn(kPlayer);
    }

    // The own record as a finished load leaves it.
    void loadOwnRecord(UserData stored) {
        backend->setUserData(kPlayer, std::move(stored));
        // The completion callback is empty because these tests need the loaded record and nothing
        // that follows it.
        data.getPlayerDataRequest(kPlayer, [] {});
        world.step();
    }

    UserDataUpdate lastUpdate() const {
        // With nothing sent yet, an empty update is returned, since back() on an empty list is
        // undefined; a comparison then simply fails.
        return backend->dataUpdates().empty() ? UserDataUpdate{}
                                              : backend->dataUpdates().back().data;
    }

    std::string stored(const std::string& key) const {
        const UserData record = backend->userDataOf(kPlayer);
        const auto found = record.find(key);
        // The marker keeps a missing key apart from a key whose value is an empty string.
        return found == record.end() ? "(absent)" : found->second.value;
    }

    engine::World world;
    engine::App& app = world.addApp({.name = "player", .seed = 3});
    engine::App::Scope scope{app};
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>(app);
    GameManager& game = GameManager::Instance();
    // Declared before data, which receives it by reference.
    engine::Behaviour& owner = app.sceneRoot().createChild("Owner").add<engine::Behaviour>();
    PlayFabPlayerData data{owner};
};

TEST_F(PlayFabPlayerDataTest, SeedsANewAccount) {
    const struct {
        bool fb;
        const char* coins;
        const char* avatar;
    } cases[] = {{false, "5000", "0"}, {true, "20000", "fb"}};
    for (const auto& [fb, coins, avatar] : cases) {
        data.setInitNewAccountData(fb);
        const UserDataUpdate sent = lastUpdate();
        // The size is checked too, so a key added to or dropped from the seed makes this fail even
        // if the values below still match.
        EXPECT_EQ(sent.size(), 10u) << fb;
        EXPECT_EQ(sent.at("Coins"), coins) << fb;
        EXPECT_EQ(sent.at("AvatarIndex"), avatar) << fb;
        EXPECT_EQ(sent.at("Chats"), "") << fb;
        EXPECT_EQ(sent.at("Emoji"), "") << fb;
        EXPECT_EQ(sent.at("TitleFirstLogin"), "1") << fb;
        // An exact value can be expected because the fixture pins the wall clock.
        EXPECT_EQ(sent.at("FortuneWheelLastFreeTime"), "621355968000000000") << fb;
        EXPECT_EQ(backend->dataUpdates().back().permission, DataPermission::Public);
    }
}

TEST_F(PlayFabPlayerDataTest, ChangesInARowEachStartFromThePreviousResult) {
    // No step is taken between the changes, so each has to build on the local result of the one
    // before: 5000 - 1000 = 4000, then 4000 - 10000 = -6000, then -6000 + 250 = -5750. Packs are
    // appended as a semicolon and the quoted number.
    loadOwnRecord(userData({{"Coins", "5000"}, {"Chats", ""}, {"Emoji", ";'1'"}}));
    data.addCoinsRequest(-1000);
    EXPECT_EQ(lastUpdate(), (UserDataUpdate{{"Coins", "4000"}}));
    data.updateBoughtChats(2);
    EXPECT_EQ(lastUpdate(), (UserDataUpdate{{"Chats", ";'2'"}}));
    data.addCoinsRequest(-10000);
    data.updateBoughtChats(11);
    EXPECT_EQ(lastUpdate(), (UserDataUpdate{{"Chats", ";'2';'11'"}}));
    data.UpdateBoughtEmojis(4);
    data.addCoinsRequest(250);
    EXPECT_EQ(lastUpdate(), (UserDataUpdate{{"Coins", "-5750"}}))
        << "no check for a negative balance";

    world.step();
    EXPECT_EQ(stored("Coins"), "-5750");
    EXPECT_EQ(stored("Chats"), ";'2';'11'");
    EXPECT_EQ(stored("Emoji"), ";'1';'4'");
    EXPECT_TRUE(isPackOwned(game.myPlayerData->GetChats(), 11));
    // Pack 1 must not be found in a list that holds 11, as a search for the bare digit would do.
    EXPECT_FALSE(isPackOwned(game.myPlayerData->GetChats(), 1));
}

TEST_F(PlayFabPlayerDataTest, EmojiPackOnARecordWithoutEmojiGrowsFromError) {
    loadOwnRecord(userData({{"Coins", "5000"}}));
    EXPECT_EQ(game.myPlayerData->GetEmoji(), "error");
    data.UpdateBoughtEmojis(0);
    // A missing key reads as the text "error", and the pack is appended to that text like to any
    // other list. Pack 0 is a valid number.
    EXPECT_EQ(lastUpdate(), (UserDataUpdate{{"Emoji", "error;'0'"}}));
    EXPECT_EQ(game.myPlayerData->GetEmoji(), "error") << "the key is learnt at the next load";
}

TEST_F(PlayFabPlayerDataTest, NegativePackIsNotRecorded) {
    loadOwnRecord(userData({{"Chats", ""}, {"Emoji", ""}}));
    data.updateBoughtChats(-1);
    data.UpdateBoughtEmojis(-2);
    // The refusal happens before sending, so not even an unchanged list goes out.
    EXPECT_TRUE(backend->dataUpdates().empty());
    EXPECT_TRUE(app.log().contains("Pack -1 for \"Chats\" does not exist"));
    EXPECT_TRUE(app.log().contains("Pack -2 for \"Emoji\" does not exist"));
}

TEST_F(PlayFabPlayerDataTest, CoinSumIsKeptInsideTheStoredRange) {
    // The rows sit on both edges of a 32-bit int. 2147483000 + 647 is exactly the maximum and
    // passes silently; one coin more is capped and warned about. The lower edge works the same way
    // with -648 and -1. The last count is written as -2147483647 - 1 because 2147483648 does not
    // fit an int literal.
    const struct {
        const char* balance;
        int count;
        const char* written;
        bool warned;
    } cases[] = {
        {"2147483000", 647, "2147483647", false},
        {"2147483000", 648, "2147483647", true},
        {"2147483647", 2147483647, "2147483647", true},
        {"-2147483000", -648, "-2147483648", false},
        {"-2147483648", -1, "-2147483648", true},
        {"0", -2147483647 - 1, "-2147483648", false},
    };
    for (const auto& [balance, count, written, warned] : cases) {
        // Emptied for each row, or a warning from an earlier row would be taken for this one's.
        app.log().clear();
        game.myPlayerData = std::make_shared<MyPlayerData>(userData({{"Coins", balance}}));
        data.addCoinsRequest(count);
        const std::string label = std::string(balance) + " + " + std::to_string(count);
        EXPECT_EQ(lastUpdate(), (UserDataUpdate{{"Coins", written}})) << label;
        EXPECT_EQ(game.myPlayerData->GetCoins(), std::stoi(written)) << label;
        EXPECT_EQ(app.log().contains("beyond what a balance can hold"), warned) << label;
    }
}

TEST_F(PlayFabPlayerDataTest, FirstSignInOfAnExistingAccountSeedsIt) {
    // The record lacks TitleFirstLogin, which is what makes the account count as new although it
    // already has coins and a name.
    backend->setUserData(kPlayer, userData({{"Coins", "123456"}, {"PlayerName", "Ann"}}));
    data.CheckIfFirstTitleLogin(kPlayer, true);
    EXPECT_EQ(backend->userDataRequests(), std::vector<std::string>{kPlayer});
    EXPECT_TRUE(backend->dataUpdates().empty()) << "only once the answer is in";

    world.step();
    ASSERT_EQ(backend->dataUpdates().size(), 1u);
    EXPECT_EQ(stored("Coins"), "20000") << "seeding resets the balance";
    EXPECT_EQ(stored("AvatarIndex"), "fb");
    EXPECT_EQ(stored("TitleFirstLogin"), "1");
    // The name is not among the seeded keys and survives, so the update is merged into the record
    // instead of replacing it.
    EXPECT_EQ(stored("PlayerName"), "Ann");

    // Passing false this time makes a second seeding visible: it would set the balance to 5000.
    data.CheckIfFirstTitleLogin(kPlayer, false);
    world.step();
    EXPECT_EQ(backend->dataUpdates().size(), 1u) << "a seeded account is left alone";
    EXPECT_EQ(stored("Coins"), "20000");
}

// An unanswered check must not be taken for a new account, because seeding would overwrite the
// balance of 123456. The 5 s give a repeated request time to appear in the count.
TEST_F(PlayFabPlayerDataTest, FailedFirstSignInCheckIsIgnored) {
    backend->setUserData(kPlayer, userData({{"Coins", "123456"}}));
    backend->failWith(BackendOperation::GetUserData, {1500, "Service unavailable"});
    data.CheckIfFirstTitleLogin(kPlayer, false);
    world.advance(5.0);
    EXPECT_TRUE(backend->dataUpdates().empty());
    EXPECT_EQ(stored("Coins"), "123456");
    EXPECT_EQ(backend->userDataRequests().size(), 1u);
    EXPECT_FALSE(app.log().contains("Service unavailable"));
}

} // namespace
