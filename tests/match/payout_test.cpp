/*
 * Checks the coin arithmetic of a match: the prizes for a seat count, the counters written when a
 * stake is charged and when a place is settled, and the net figure with its text. Counters are
 * decimal strings, and a write holds the new total, not the change. Most writes are compared as
 * whole maps, so an extra key fails just like a wrong value. NetTest chains the steps in match
 * order, because the prize is added to whatever balance the stake write has left in the record.
 */
#include "match/payout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct PrizeCase {
    int seats;
    int first;  // in stakes
    int second; // in stakes
    int pot;    // paid in, in stakes; 0 where the pot is not shared out
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PrizeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PrizeCase& c, std::ostream* out) {
    *out << c.seats << " seats";
}

class PrizeTest : public ::testing::TestWithParam<PrizeCase> {};

TEST_P(PrizeTest, PrizesFollowTheSeatCount) {
    const PrizeCase& c = GetParam();
    for (const int stake : {500, 2000, 5'000'000}) {
        const Prizes prizes = prizesFor(c.seats, stake);
        EXPECT_EQ(prizes.first, c.first * stake) << "stake " << stake;
        EXPECT_EQ(prizes.second, c.second * stake) << "stake " << stake;
        if (c.pot > 0) {
            // Both sides are widened before the arithmetic, so the check itself cannot overflow an
            // int.
            EXPECT_EQ(std::int64_t{prizes.first} + prizes.second, std::int64_t{c.pot} * stake)
                << "the prizes share out exactly the pot";
        }
    }
}

// With 3 seats and a stake of 500 the prizes are 1000 and 500, together the 1500 paid in. Seat
// counts 0 and 5 give a first prize of one stake, and their pot of 0 turns the sum check off.
INSTANTIATE_TEST_SUITE_P(Seats, PrizeTest,
                         ::testing::Values(PrizeCase{2, 2, 0, 2}, PrizeCase{3, 2, 1, 3},
                                           PrizeCase{4, 3, 1, 4}, PrizeCase{1, 1, 0, 1},
                                           PrizeCase{0, 1, 0, 0}, PrizeCase{5, 1, 0, 0}));

TEST(PayoutTest, PrizesOfAHugeStakeStayInTheCounterRange) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(prizesFor(4, 15'000'000).first, 45'000'000);
    // Three times kMax does not fit 32 bits, so the prize has to stop at kMax instead of wrapping
    // to a negative number. The 45,000,000 above shows that a large prize within range is left
    // alone.
    EXPECT_EQ(prizesFor(4, kMax).first, kMax);
    EXPECT_EQ(prizesFor(2, kMax).first, kMax);
    EXPECT_EQ(prizesFor(4, kMax).second, kMax);
}

// A record with these values, as loaded from the backend.
MyPlayerData recordWith(std::map<std::string, std::string> values) {
    // A key left out of values is absent from the record too, which is how the tests reach the
    // case of a missing counter.
    UserData data;
    for (auto& [key, value] : values)
        data[key] = UserDataRecord{value, 0, DataPermission::Public};
    return MyPlayerData(std::move(data));
}

// What the record holds after a write, as the local copy takes it.
void takeWrite(MyPlayerData& record, const UserDataUpdate& update) {
    // Keys in the update are replaced or added and all others stay, so an empty update leaves the
    // record as it was.
    for (const auto& [key, value] : update)
        (*record.data)[key] = UserDataRecord{value, 0, DataPermission::Public};
}

// The five values all differ, so a total computed from the wrong counter shows up in the
// comparison.
const MyPlayerData kRecord = recordWith({{"Coins", "10000"},
                                         {"TotalEarnings", "7000"},
                                         {"GamesPlayed", "12"},
                                         {"TwoPlayerWins", "3"},
                                         {"FourPlayerWins", "5"}});

TEST(PayoutTest, SetUpChargesTheStakeAndCountsTheGame) {
    EXPECT_EQ(stakeWrites(kRecord, 500),
              (UserDataUpdate{{"Coins", "9500"}, {"GamesPlayed", "13"}}));
    // Missing counters count as 0: 0 - 500 gives -500 coins and 0 + 1 gives the first game.
    EXPECT_EQ(stakeWrites(recordWith({}), 500),
              (UserDataUpdate{{"Coins", "-500"}, {"GamesPlayed", "1"}}))
        << "the balance is not tested here";
}

struct PlacingCase {
    const char* name;
    MyGameType type;
    int place;
    // Given directly rather than taken from prizesFor, so a wrong prize table cannot disturb these
    // cases.
    Prizes prizes;
    UserDataUpdate written;
};

void PrintTo(const PlacingCase& c, std::ostream* out) {
    *out << c.name;
}

class PlacingTest : public ::testing::TestWithParam<PlacingCase> {};

TEST_P(PlacingTest, PlaceWritesItsPrizeAndWins) {
    const PlacingCase& c = GetParam();
    EXPECT_EQ(placingWrites(kRecord, c.type, c.place, c.prizes), c.written);
}

constexpr auto TwoPlayer = MyGameType::TwoPlayer;
constexpr auto FourPlayer = MyGameType::FourPlayer;
constexpr auto Private = MyGameType::Private;

// First of four: 10000 + 1500 = 11500 coins, 7000 + 1500 = 8500 earned, 5 + 1 = 6 wins. A second
// place is written even when its prize is 0, with unchanged totals, while third, fourth and place
// 0 write nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Places, PlacingTest,
    ::testing::Values(
        PlacingCase{"four seats first",
                    FourPlayer,
                    1,
                    {1500, 500},
                    {{"Coins", "11500"}, {"TotalEarnings", "8500"}, {"FourPlayerWins", "6"}}},
        PlacingCase{"four seats second",
                    FourPlayer,
                    2,
                    {1500, 500},
                    {{"Coins", "10500"}, {"TotalEarnings", "7500"}}},
        PlacingCase{"four seats third", FourPlayer, 3, {1500, 500}, {}},
        PlacingCase{"four seats fourth", FourPlayer, 4, {1500, 500}, {}},
        PlacingCase{"two seats first",
                    TwoPlayer,
                    1,
                    {4000, 0},
                    {{"Coins", "14000"}, {"TotalEarnings", "11000"}, {"TwoPlayerWins", "4"}}},
        PlacingCase{"two seats second, written with nothing won",
                    TwoPlayer,
                    2,
                    {4000, 0},
                    {{"Coins", "10000"}, {"TotalEarnings", "7000"}}},
        PlacingCase{"private first counts no win",
                    Private,
                    1,
                    {2000, 1000},
                    {{"Coins", "12000"}, {"TotalEarnings", "9000"}}},
        PlacingCase{"private second",
                    Private,
                    2,
                    {2000, 1000},
                    {{"Coins", "11000"}, {"TotalEarnings", "8000"}}},
        PlacingCase{"no place", FourPlayer, 0, {1500, 500}, {}}));

struct NetCase {
    const char* name;
    int seats;
    MyGameType type;
    int stake;
    int place;
    int net; // coins after the match minus coins before
};

void PrintTo(const NetCase& c, std::ostream* out) {
    *out << c.name;
}

class NetTest : public ::testing::TestWithParam<NetCase> {};

TEST_P(NetTest, MatchEndsWithTheNetOfItsPlace) {
    const NetCase& c = GetParam();
    MyPlayerData record = recordWith({{"Coins", "100000"}});
    takeWrite(record, stakeWrites(record, c.stake));
    // Has to follow the stake write. First of four at 500: 100000 - 500 = 99500, then + 1500 =
    // 101000, a net of 1000.
    takeWrite(record, placingWrites(record, c.type, c.place, prizesFor(c.seats, c.stake)));
    EXPECT_EQ(record.GetCoins() - 100000, c.net);
    // The results window shows the same figure.
    const std::optional<int> place = c.place > 0 ? std::optional<int>(c.place) : std::nullopt;
    // An unplaced seat is place 0 for placingWrites but nullopt for matchNet; both have to come to
    // the loss of the whole stake.
    EXPECT_EQ(matchNet(place, prizesFor(c.seats, c.stake), c.stake, false), c.net);
}

TEST(PayoutTest, NetCoinsAreSignedAndStakesGivenBackAreNothing) {
    EXPECT_EQ(signedCoins(1000), "+1000");
    // The bytes are the UTF-8 minus sign, not a hyphen. The literal is split because a hex escape
    // takes in every hex digit after it, so 500 would otherwise become part of \x92.
    EXPECT_EQ(signedCoins(-500), "\xE2\x88\x92"
                                 "500");
    EXPECT_EQ(signedCoins(0), "0");
    // Without the final true, an unplaced seat would show -1000 here.
    EXPECT_EQ(matchNet(std::nullopt, {2000, 0}, 1000, true), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Matches, NetTest,
    ::testing::Values(NetCase{"two seats winner", 2, TwoPlayer, 2000, 1, 2000},
                      NetCase{"two seats loser", 2, TwoPlayer, 2000, 2, -2000},
                      NetCase{"three seats first", 3, Private, 1000, 1, 1000},
                      NetCase{"three seats second", 3, Private, 1000, 2, 0},
                      NetCase{"three seats third", 3, Private, 1000, 3, -1000},
                      NetCase{"four seats first", 4, FourPlayer, 500, 1, 1000},
                      NetCase{"four seats second", 4, FourPlayer, 500, 2, 0},
                      NetCase{"four seats fourth", 4, FourPlayer, 500, 4, -500},
                      NetCase{"alone in a private room", 1, Private, 500, 1, 0},
                      NetCase{"unplaced", 4, FourPlayer, 500, 0, -500}));

TEST(PayoutTest, BalanceNearTheTopIsKeptInRange) {
    // Both counters start 647 below the 32-bit maximum and the first prize is 15,000,000, so each
    // sum has to be held at 2147483647.
    const MyPlayerData rich =
        recordWith({{"Coins", "2147483000"}, {"TotalEarnings", "2147483000"}});
    const UserDataUpdate written = placingWrites(rich, FourPlayer, 1, prizesFor(4, 5'000'000));
    EXPECT_EQ(written.at("Coins"), "2147483647");
    EXPECT_EQ(written.at("TotalEarnings"), "2147483647");
}

} // namespace
