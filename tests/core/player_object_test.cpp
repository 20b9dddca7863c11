/*
 * Checks how a PlayerObject gets its statistics, which depends on whether its id holds the marker
 * "_BOT". A bot's data is made up inside the constructor from the App's seeded randomness, while
 * any other id sends a user-data request whose answer is delivered when the world steps. The
 * fixture puts a FakeBackend into the App as its BackendClient, so tests prepare the answer first,
 * then build the seat, then step. The bot tests without the fixture build an App for a given seed
 * and need no backend.
 */
#include "core/player_object.h"

#include "tests/support/fake_backend.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::FakeBackend;
using testing_support::userData;

class PlayerObjectTest : public ::testing::Test {
  protected:
    // Runs after the member initialisers below, so the app and the backend built on it both exist
    // by now.
    PlayerObjectTest() { app.provide<BackendClient>(backend); }

    engine::World world;
    engine::App& app = world.addApp({.name = "a", .seed = 1});
    // PlayerObject's constructor is handed no App, so this scope has to be open before a seat is
    // built.
    engine::App::Scope scope{app};
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>(app);
};

TEST_F(PlayerObjectTest, BotIsRecognisedByCaseSensitiveMarker) {
    const struct {
        std::string id;
        bool bot;
    } cases[] = {
        {"_BOT1", true},  {"_BOT", true}, {"x_BOTy", true},  {"_bot1", false},
        {"_Bot1", false}, {"BOT", false}, {"_BO_T1", false}, {"8E2A41F07C", false},
    };
    for (const auto& [id, bot] : cases) {
        const PlayerObject seat("Name", id, "avatar");
        EXPECT_EQ(seat.isBot, bot) << id;
        EXPECT_EQ(seat.data != nullptr, bot) << id << ": a bot's data is made at once";
        const auto& asked = backend->userDataRequests();
        // The request list grows over the whole loop, but the ids differ, so finding an id tells
        // whether this very seat asked.
        EXPECT_EQ(std::find(asked.begin(), asked.end(), id) != asked.end(), !bot) << id;
    }
}

TEST_F(PlayerObjectTest, NewSeatKeepsWhatItWasGivenAndStartsOutsideHome) {
    const PlayerObject seat("Ann", "_BOT2", "avatar7");
    EXPECT_EQ(seat.name, "Ann");
    EXPECT_EQ(seat.id, "_BOT2");
    EXPECT_EQ(seat.avatar, "avatar7");
    EXPECT_FALSE(seat.canEnterHome);
    EXPECT_EQ(seat.finishedPawns, 0);
}

TEST(PlayerObjectBotTest, InventedStatisticsStayInTheirRanges) {
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        engine::App app({.name = "bots", .seed = seed});
        engine::App::Scope scope(app);
        const PlayerObject seat("Bot", "_BOT0", "");
        ASSERT_TRUE(seat.data && seat.data->data) << seed;
        const MyPlayerData& stats = *seat.data;
        EXPECT_GE(stats.GetPlayedGamesCount(), 500) << seed;
        EXPECT_LE(stats.GetPlayedGamesCount(), 999) << seed;
        for (int wins : {stats.GetTwoPlayerWins(), stats.GetFourPlayerWins()}) {
            EXPECT_GE(wins, 1) << seed;
            EXPECT_LE(wins, 249) << seed;
        }
        // Amounts are whole hundreds: earnings run from 10000 to 49999 hundreds, coins from 1 to
        // 9999 hundreds.
        EXPECT_EQ(stats.GetTotalEarnings() % 100, 0) << seed;
        EXPECT_GE(stats.GetTotalEarnings(), 1000000) << seed;
        EXPECT_LE(stats.GetTotalEarnings(), 4999900) << seed;
        EXPECT_EQ(stats.GetCoins() % 100, 0) << seed;
        EXPECT_GE(stats.GetCoins(), 100) << seed;
        EXPECT_LE(stats.GetCoins(), 999900) << seed;
    }
}

TEST(PlayerObjectBotTest, SameSeedInventsTheSameStatistics) {
    const auto inventedCoins = [](std::uint64_t seed) {
        engine::App app({.name = "bots", .seed = seed});
        engine::App::Scope scope(app);
        // The temporary seat lives until the end of this statement, so the coins are copied out
        // before it, the scope and the app go.
        return PlayerObject("Bot", "_BOT1", "").data->GetCoins();
    };
    EXPECT_EQ(inventedCoins(42), inventedCoins(42));
}

TEST_F(PlayerObjectTest, HumanSeatDataArrivesInTheNextFrame) {
    backend->setUserData("8E2A41F07C", userData({{"Coins", "1234"}, {"PlayerName", "Ann"}}));
    const auto seat = std::make_shared<PlayerObject>("Ann", "8E2A41F07C", "avatar3");
    EXPECT_FALSE(seat->isBot);
    EXPECT_EQ(backend->userDataRequests(), std::vector<std::string>{"8E2A41F07C"});
    // The request is already out, but its answer waits for a frame, so code that uses a new human
    // seat must expect null data.
    EXPECT_EQ(seat->data, nullptr);

    world.step();
    ASSERT_NE(seat->data, nullptr);
    EXPECT_EQ(seat->data->GetCoins(), 1234);
    EXPECT_EQ(seat->data->data->at("PlayerName").value, "Ann");
}

TEST_F(PlayerObjectTest, FailedRequestIsLoggedAndLeavesDataEmpty) {
    backend->failWith({1001, "User not found"});
    const auto seat = std::make_shared<PlayerObject>("Ann", "8E2A41F07C", "avatar3");
    world.step();
    EXPECT_TRUE(app.log().has("Data updated error User not found"));
    EXPECT_EQ(seat->data, nullptr);
}

TEST_F(PlayerObjectTest, AnswerForAGoneSeatIsDropped) {
    backend->setUserData("8E2A41F07C", userData({{"Coins", "1234"}}));
    auto answered = std::make_shared<PlayerObject>("Ann", "8E2A41F07C", "");
    // The first seat asks before this call and the second after it. Both are released before the
    // step, so neither answer finds a seat to fill or a failure to log.
    backend->failWith({2, "Service unavailable"});
    auto failed = std::make_shared<PlayerObject>("Ann", "8E2A41F07C", "");
    answered.reset();
    failed.reset();

    world.step();
    EXPECT_FALSE(app.log().contains("Data updated error"));
    // Two requests show that the quiet log comes from dropped answers, not from seats that did not
    // ask.
    EXPECT_EQ(backend->userDataRequests().size(), 2u);
}

} // namespace
