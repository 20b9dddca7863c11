/*
 * Checks the player record: reading its counters and texts, the list of owned packs, time stamps,
 * and the writes sent to the backend. A record is built from a map of stored texts, or without one
 * as a placeholder, and its getters parse on reading. UpdateUserData changes the held map at once
 * and sends the same values to the backend. Time stamps come from the current App's clock, so the
 * tests that compare them pin that clock. Building a record marked as the player's own also fills
 * in the name and avatar in GameManager.
 */
#include "core/player_data.h"

#include "core/game_manager.h"

#include "tests/support/fake_backend.h"

#include "engine/app.h"
#include "engine/behaviour.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::FakeBackend;
using testing_support::userData;
using namespace std::chrono_literals;

// Pairs a getter with the key it must read, so one loop can test all the counters.
struct Getter {
    const char* name;
    std::function<int(const MyPlayerData&)> read;
    // Spelled out as text instead of taken from the class, so a changed key constant makes a test
    // fail.
    std::string key;
};

const Getter kGetters[] = {
    {"GetCoins", &MyPlayerData::GetCoins, "Coins"},
    {"GetPlayedGamesCount", &MyPlayerData::GetPlayedGamesCount, "GamesPlayed"},
    {"GetTotalEarnings", &MyPlayerData::GetTotalEarnings, "TotalEarnings"},
    {"GetTwoPlayerWins", &MyPlayerData::GetTwoPlayerWins, "TwoPlayerWins"},
    {"GetFourPlayerWins", &MyPlayerData::GetFourPlayerWins, "FourPlayerWins"},
};

struct TextGetter {
    const char* name;
    std::function<std::string(const MyPlayerData&)> read;
    std::string key;
    // Returned when the key is missing. The spelling differs between getters, error for Emoji and
    // Error for PlayerName.
    std::string fallback;
};

const TextGetter kTextGetters[] = {
    {"GetAvatarIndex", &MyPlayerData::GetAvatarIndex, "AvatarIndex", ""},
    {"GetChats", &MyPlayerData::GetChats, "Chats", ""},
    {"GetEmoji", &MyPlayerData::GetEmoji, "Emoji", "error"},
    {"GetPlayerName", &MyPlayerData::GetPlayerName, "PlayerName", "Error"},
};

TEST(MyPlayerDataTest, PlaceholderHasNoMapAndFallbackValues) {
    const MyPlayerData placeholder;
    EXPECT_FALSE(placeholder.data.has_value());
    EXPECT_EQ(placeholder.GetCoins(), 0);
    // Only a record without a map gives -1 here; one that has a map but lacks the key gives 0, as
    // a later test shows.
    EXPECT_EQ(placeholder.GetPlayedGamesCount(), -1);
    EXPECT_EQ(placeholder.GetTotalEarnings(), 0);
    EXPECT_EQ(placeholder.GetTwoPlayerWins(), 0);
    EXPECT_EQ(placeholder.GetFourPlayerWins(), 0);
    for (const auto& getter : kTextGetters)
        EXPECT_EQ(getter.read(placeholder), getter.fallback) << getter.name;
}

TEST(MyPlayerDataTest, EachCounterReadsItsOwnKey) {
    for (const auto& getter : kGetters) {
        // The blanks and the minus sign show that the number is parsed leniently at its ends, and
        // the second key shows that no other entry is picked up.
        const MyPlayerData record(userData({{getter.key, " -4321 "}, {"Other", "99"}}));
        EXPECT_EQ(getter.read(record), -4321) << getter.name;
    }
}

TEST(MyPlayerDataTest, MissingOrMalformedCountersReadZero) {
    for (const auto& getter : kGetters) {
        const MyPlayerData missing(userData({{"Other", "99"}}));
        EXPECT_EQ(getter.read(missing), 0) << getter.name;
        // The last value is 2 to the power of 32, too large for the result, and is treated like
        // text that is no number.
        for (const char* bad : {"", "abc", "12.5", "4294967296"}) {
            const MyPlayerData malformed(userData({{getter.key, bad}}));
            EXPECT_EQ(getter.read(malformed), 0) << getter.name << " \"" << bad << '"';
        }
    }
}

TEST(MyPlayerDataTest, EachTextReadsItsOwnKeyAsStoredOrItsFallback) {
    for (const auto& getter : kTextGetters) {
        // Texts come back untouched, blanks included, unlike the counters, which ignore blanks
        // around the number.
        const MyPlayerData record(userData({{getter.key, " ;'3' x "}, {"Other", "99"}}));
        EXPECT_EQ(getter.read(record), " ;'3' x ") << getter.name;
        // An empty stored text counts as present, so it must not turn into the fallback.
        const MyPlayerData storedEmpty(userData({{getter.key, ""}}));
        EXPECT_EQ(getter.read(storedEmpty), "") << getter.name;
        const MyPlayerData missing(userData({{"Other", "99"}}));
        EXPECT_EQ(getter.read(missing), getter.fallback) << getter.name;
    }
}

// The counters' keys are proven by the getters above; these are the other keys.
TEST(MyPlayerDataTest, KeyConstantsAreTheBackendKeys) {
    EXPECT_EQ(MyPlayerData::TitleFirstLoginKey, "TitleFirstLogin");
    EXPECT_EQ(MyPlayerData::PlayerName, "PlayerName");
    EXPECT_EQ(MyPlayerData::ChatsKey, "Chats");
    EXPECT_EQ(MyPlayerData::EmojiKey, "Emoji");
    EXPECT_EQ(MyPlayerData::AvatarIndexKey, "AvatarIndex");
    EXPECT_EQ(MyPlayerData::FortuneWheelLastFreeKey, "FortuneWheelLastFreeTime");
}

// Searching for the bare digit would find pack 1 inside ";'11'"; with both apostrophes it does not
// match. Digits without apostrophes own nothing, and other text in front, as in "error;'0'", does
// no harm.
TEST(PackListTest, OwnershipNeedsTheWholeIndexBetweenApostrophes) {
    const struct {
        const char* list;
        int index;
        bool owned;
    } cases[] = {
        {"", 0, false},         {";'11'", 1, false},   {";'11'", 11, true},
        {";'3';'0'", 0, true},  {";'3';'0'", 3, true}, {";'3';'0'", 30, false},
        {"error;'0'", 0, true}, {"error", 0, false},   {";'2';'12'", 1, false},
        {";'12';'1'", 1, true}, {"1;2;11", 1, false},  {";'21'", 2, false},
    };
    for (const auto& [list, index, owned] : cases)
        EXPECT_EQ(isPackOwned(list, index), owned) << '"' << list << "\" pack " << index;
}

TEST(PackListTest, PurchasesAppendInOrder) {
    // Each entry brings its own leading semicolon, so a purchase can be appended to an empty list
    // and to a filled one alike.
    EXPECT_EQ(std::string() + packListEntry(3) + packListEntry(0), ";'3';'0'");
    EXPECT_EQ(packListEntry(11), ";'11'");
}

// 2026-12-23 10:00:00 as ticks since 0001-01-01, worked out from the calendar by hand.
constexpr std::int64_t kTicks20261223At10 = 639336168000000000;
// The well-known tick count of 1970-01-01 00:00.
constexpr std::int64_t kTicksAtUnixEpoch = 621355968000000000;

// Reads the given date as local time in the process's current zone, so the result moves with TZ.
std::chrono::system_clock::time_point localTime(int year, int month, int day, int hour) {
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so December 2026 becomes 126 and 11.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    fields.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

// Sets the process's time zone for one test.
class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        // The old value is copied before setenv runs, since the pointer from getenv may not
        // survive the change.
        if (const char* before = std::getenv("TZ"))
            previous_ = before;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Copies are ruled out because each one's destructor would set the zone again.
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;
    // tzset must follow the change, so that the C library takes up the restored zone.
    ~TimeZone() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

  private:
    // Empty when TZ was not set at all, in which case the destructor removes the variable.
    std::optional<std::string> previous_;
};

TEST(TimeStampTest, CountsTicksOfTheLocalWallClock) {
    // Holds in whatever zone the tests run, because localTime and localTicks both use the local
    // one.
    EXPECT_EQ(localTicks(localTime(2026, 12, 23, 10)), kTicks20261223At10);
    // A tick is 100 nanoseconds, so 123456789 ns are 1234567 ticks and the remaining 89 ns are
    // dropped.
    EXPECT_EQ(localTicks(localTime(2026, 12, 23, 10) + 123456789ns), kTicks20261223At10 + 1234567)
        << "sub-second ticks are kept, finer parts dropped";
}

TEST(TimeStampTest, AppliesTheTimeZoneOffset) {
    using std::chrono::sys_days;
    using namespace std::chrono;
    const auto utc10 = sys_days(year(2026) / December / 23) + 10h;
    // Three of the cases are different instants whose local clocks all show 10:00, so they share
    // one tick count. In the last one 02:00 UTC on the 24th is 21:00 on the 23rd five hours west,
    // which is 11 hours later at 36,000,000,000 ticks each.
    const struct {
        const char* zone;
        std::chrono::system_clock::time_point when;
        std::int64_t ticks;
    } cases[] = {
        {"UTC0", sys_days(year(1970) / January / 1), kTicksAtUnixEpoch},
        {"UTC0", utc10, kTicks20261223At10},
        // POSIX zones count west as positive: "XYZ-3" is three hours east of UTC.
        {"XYZ-3", utc10 - 3h, kTicks20261223At10},
        {"XYZ+5", utc10 + 5h, kTicks20261223At10},
        {"XYZ+5", sys_days(year(2026) / December / 24) + 2h,
         kTicks20261223At10 + 11 * 36'000'000'000},
    };
    for (const auto& [zone, when, ticks] : cases) {
        // Lives for one pass of the loop, so each case starts from the original zone.
        const TimeZone inZone(zone);
        EXPECT_EQ(localTicks(when), ticks) << zone;
    }
}

TEST(TimeStampTest, PresentDayStampHasEighteenDigits) {
    engine::App app({.name = "clock", .seed = 1});
    // currentTimeStamp takes no App, so one has to be current before the call.
    engine::App::Scope scope(app);
    const std::string stamp = currentTimeStamp();
    // Tick counts keep eighteen digits until they reach 10 to the power of 18, in the year 3169.
    EXPECT_EQ(stamp.size(), 18u) << stamp;
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
}

// An App with a backend and a pinned wall clock: 2026-12-23 10:00:00 local, until moved.
class PlayerDataWritesTest : public ::testing::Test {
  protected:
    // Runs after all the members below are built, so the backend exists. The clock reads wallNow
    // at every call, which lets a test move time by assigning to it.
    PlayerDataWritesTest() {
        app.provide<BackendClient>(backend);
        app.provide(std::make_shared<WallClock>(WallClock{[this] { return wallNow; }}));
    }

    // Needs an update to have been sent already, and gives the newest one.
    const FakeBackend::DataUpdate& lastUpdate() const {
        EXPECT_FALSE(backend->dataUpdates().empty());
        return backend->dataUpdates().back();
    }

    engine::World world;
    engine::App& app = world.addApp({.name = "a", .seed = 1});
    // Keeps the app current for the whole test, as the records find their backend and clock
    // without being given an App.
    engine::App::Scope scope{app};
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>(app);
    std::chrono::system_clock::time_point wallNow = localTime(2026, 12, 23, 10);
    const std::string pinnedStamp = std::to_string(kTicks20261223At10);
};

// The local map and the sent data differ on purpose: GamesPlayed is sent, but the record had no
// such key and does not gain one.
TEST_F(PlayerDataWritesTest, UpdateChangesHeldKeysAtOnceAndSendsEverythingPublic) {
    MyPlayerData record(userData({{"Coins", "5000"}, {"Chats", ""}}));
    record.UpdateUserData({{"Coins", "4000"}, {"GamesPlayed", "1"}});

    EXPECT_EQ(record.GetCoins(), 4000) << "changed before any answer";
    EXPECT_EQ(record.GetPlayedGamesCount(), 0) << "a key the record lacks is not added";
    EXPECT_FALSE(record.data->contains("GamesPlayed"));
    ASSERT_EQ(backend->dataUpdates().size(), 1u);
    EXPECT_EQ(lastUpdate().data, (UserDataUpdate{{"Coins", "4000"}, {"GamesPlayed", "1"}}));
    EXPECT_EQ(lastUpdate().permission, DataPermission::Public);

    // Lets the backend's answer arrive, to show that it changes nothing in the record either.
    world.step();
    EXPECT_EQ(record.GetPlayedGamesCount(), 0) << "the answer does not teach the record";
}

TEST_F(PlayerDataWritesTest, PlaceholderSendsItsWritesButStaysEmpty) {
    MyPlayerData placeholder;
    placeholder.UpdateUserData({{"PlayerName", "Ann"}, {"LoggedType", "Guest"}});
    EXPECT_FALSE(placeholder.data.has_value());
    EXPECT_EQ(placeholder.GetPlayerName(), "Error");
    EXPECT_EQ(lastUpdate().data, (UserDataUpdate{{"PlayerName", "Ann"}, {"LoggedType", "Guest"}}));
}

TEST_F(PlayerDataWritesTest, FailedUpdateIsLoggedKeptLocallyAndNotRepeated) {
    backend->failWith(testing_support::BackendOperation::UpdateUserData,
                      {1500, "Service unavailable"});
    MyPlayerData record(userData({{"Coins", "5000"}}));
    record.UpdateUserData({{"Coins", "4000"}});

    // Leaves room for the failed answer and for a second attempt, so the counts of one below prove
    // that none was made.
    world.advance(10);
    EXPECT_TRUE(app.log().has("Data updated error Service unavailable"));
    EXPECT_EQ(app.log().count("Data updated error"), 1u);
    // The local change stays although the backend refused it.
    EXPECT_EQ(record.GetCoins(), 4000);
    EXPECT_EQ(backend->dataUpdates().size(), 1u);
}

TEST_F(PlayerDataWritesTest, SeedHoldsTenKeysInOrderWithThePresentTime) {
    // The two kinds of account differ only in their starting coins and avatar index.
    const auto seed = [this](bool fb) {
        return UserDataEntries{
            {"TotalEarnings", "0"},
            {"Chats", ""},
            {"Emoji", ""},
            {"Coins", fb ? "20000" : "5000"},
            {"AvatarIndex", fb ? "fb" : "0"},
            {"GamesPlayed", "0"},
            {"TwoPlayerWins", "0"},
            {"FourPlayerWins", "0"},
            {"TitleFirstLogin", "1"},
            {"FortuneWheelLastFreeTime", pinnedStamp},
        };
    };
    EXPECT_EQ(MyPlayerData::InitialUserData(false), seed(false)) << "guest or e-mail account";
    EXPECT_EQ(MyPlayerData::InitialUserData(true), seed(true)) << "social-network account";
}

// Reading a stored time must send nothing.
TEST_F(PlayerDataWritesTest, LastFreeSpinIsReadWhenStored) {
    MyPlayerData record(userData({{"FortuneWheelLastFreeTime", "638000000000000000"}}));
    EXPECT_EQ(record.GetLastFortuneTime(), "638000000000000000");
    EXPECT_TRUE(backend->dataUpdates().empty());
}

TEST_F(PlayerDataWritesTest, MissingLastFreeSpinRecordsThePresentTimeOnEveryCall) {
    // Covers a record that has a map without the key and a placeholder that has no map. Both share
    // the backend, so the updates are counted from where each pass begins.
    for (MyPlayerData record : {MyPlayerData(userData({{"Coins", "5"}})), MyPlayerData()}) {
        const std::size_t before = backend->dataUpdates().size();
        wallNow = localTime(2026, 12, 23, 10);
        EXPECT_EQ(record.GetLastFortuneTime(), pinnedStamp);
        EXPECT_EQ(lastUpdate().data, (UserDataUpdate{{"FortuneWheelLastFreeTime", pinnedStamp}}));

        wallNow += 90s;
        // 90 seconds at 10,000,000 ticks each make 900,000,000 ticks.
        const std::string later = std::to_string(kTicks20261223At10 + 900'000'000);
        // The first call sent its stamp but did not add the missing key to the record, so the
        // second call finds none again and takes the new time.
        EXPECT_EQ(record.GetLastFortuneTime(), later);
        EXPECT_EQ(lastUpdate().data, (UserDataUpdate{{"FortuneWheelLastFreeTime", later}}));
        EXPECT_EQ(backend->dataUpdates().size(), before + 2);
    }
}

// The scene's avatar table, as the scene content provides it.
class FakeAvatarTable : public engine::Behaviour, public AvatarTable {
  public:
    explicit FakeAvatarTable(std::vector<Picture> pictures) : pictures_(std::move(pictures)) {}
    const std::vector<Picture>& avatarPictures() const override { return pictures_; }

  private:
    std::vector<Picture> pictures_;
};

// The base class has already made its app current, so Instance() below yields that app's
// GameManager.
class OwnRecordTest : public PlayerDataWritesTest {
  protected:
    // Gives the social-network picture a value no table entry has, so the tests can tell where an
    // avatar came from.
    OwnRecordTest() { game.facebookAvatar = "fb-photo"; }

    // Left to each test, because one of them needs a scene without a table. Five pictures make 0
    // to 4 the valid indexes.
    void addAvatarTable() {
        app.sceneRoot()
            .createChild("StaticGameVariablesContainer")
            .add<FakeAvatarTable>(std::vector<Picture>{"cat", "dog", "owl", "fox", "elk"});
    }

    GameManager& game = GameManager::Instance();
};

TEST_F(OwnRecordTest, OwnRecordShowsItsNameAndChosenAvatar) {
    addAvatarTable();
    // The index "fb" takes the social-network picture and is matched in lower case only. " 4"
    // shows that blanks are ignored, and 5 is the first index past the end. Anything else that is
    // no valid index, a missing one included, gives the first picture and a warning.
    const struct {
        std::optional<std::string> index;
        Picture avatar;
        bool warned;
    } cases[] = {
        {"fb", "fb-photo", false}, {"3", "fox", false}, {"0", "cat", false},
        {" 4", "elk", false},      {"5", "cat", true},  {"-1", "cat", true},
        {"two", "cat", true},      {"", "cat", true},   {std::nullopt, "cat", true},
        {"FB", "cat", true},
    };
    for (const auto& [index, avatar, warned] : cases) {
        // Otherwise a warning from an earlier case would count for this one.
        app.log().clear();
        UserData stored = userData({{"PlayerName", "Ann"}});
        if (index)
            stored["AvatarIndex"] = {*index, 0, DataPermission::Public};
        // Building the record is the step under test: the second argument marks it as the player's
        // own, and the constructor then writes to GameManager.
        const MyPlayerData own(stored, true);
        const std::string label = index.value_or("(missing)");
        EXPECT_EQ(game.avatarMy, avatar) << label;
        EXPECT_EQ(game.nameMy, "Ann") << label;
        EXPECT_EQ(app.log().contains("is not in the avatar table"), warned) << label;
    }
}

TEST_F(OwnRecordTest, WithoutAnAvatarTableTheOwnAvatarIsNone) {
    // An old value shows that the avatar is cleared when there is no table, not left as it was.
    game.avatarMy = "old";
    const MyPlayerData own(userData({{"AvatarIndex", "3"}}), true);
    EXPECT_EQ(game.avatarMy, "");
    EXPECT_EQ(game.nameMy, "Error") << "a record without a name";
    EXPECT_TRUE(app.log().contains("No avatar table"));
}

TEST_F(OwnRecordTest, AnotherPlayersRecordLeavesTheOwnNameAndAvatar) {
    addAvatarTable();
    game.nameMy = "Me";
    game.avatarMy = "mine";
    // Both entries would change GameManager if the record were the player's own, so the unchanged
    // values below prove that false keeps it out.
    const MyPlayerData other(userData({{"AvatarIndex", "fb"}, {"PlayerName", "Bob"}}), false);
    EXPECT_EQ(game.nameMy, "Me");
    EXPECT_EQ(game.avatarMy, "mine");
}

} // namespace
