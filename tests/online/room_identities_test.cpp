/*
 * Checks what identifies a room and its bots: the match key, private codes, bot identities and the
 * properties a room carries. Random draws use seeded generators and are repeated, so that a range
 * or a possible outcome is tested over many results. Room properties are written by
 * publicRoomProperties and read back through roomBotScript and roomFirstPlayer, which answer with
 * nothing or 0 when a value can't be used.
 */
#include "online/room_identities.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(RoomIdentitiesTest, TheMatchKeyJoinsModeTypeAndStake) {
    EXPECT_EQ(matchKey(MyGameMode::Classic, MyGameType::TwoPlayer, 500), "ClassicTwoPlayer500");
    EXPECT_EQ(matchKey(MyGameMode::Quick, MyGameType::FourPlayer, 5000000),
              "QuickFourPlayer5000000");
    EXPECT_NE(matchKey(MyGameMode::Master, MyGameType::TwoPlayer, 500),
              matchKey(MyGameMode::Master, MyGameType::TwoPlayer, 2000))
        << "different stakes never meet";
}

TEST(RoomIdentitiesTest, PrivateCodesAreEightDigitsWithLeadingZerosPossible) {
    engine::Random random(5);
    bool leadingZero = false;
    // If digits are equally likely, 500 codes all miss a leading zero with a chance of 0.9^500,
    // which is practically none.
    for (int i = 0; i < 500; ++i) {
        const std::string code = drawPrivateCode(random);
        ASSERT_EQ(code.size(), 8u);
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
        leadingZero = leadingZero || code[0] == '0';
    }
    EXPECT_TRUE(leadingZero);
}

TEST(RoomIdentitiesTest, ABotNeverGetsTheLastPicture) {
    engine::Random random(9);
    const std::vector<Picture> avatars = {"a0", "a1", "a2"};
    std::set<Picture> given;
    for (int i = 0; i < 300; ++i) {
        const BotIdentity bot = drawBot(2, random, avatars);
        EXPECT_EQ(bot.id, "_BOT2");
        // "Guest" and six digits make 11 characters; substr(5) below skips the word.
        ASSERT_EQ(bot.name.size(), 11u) << bot.name;
        EXPECT_EQ(bot.name.rfind("Guest", 0), 0u);
        const int number = std::stoi(bot.name.substr(5));
        EXPECT_GE(number, 100000);
        EXPECT_LE(number, 999998);
        given.insert(bot.picture);
    }
    // Equality checks two things at once: "a2", the last picture, was never drawn, and both others
    // were.
    EXPECT_EQ(given, (std::set<Picture>{"a0", "a1"}));
    EXPECT_TRUE(drawBot(0, random, {"only"}).picture.empty()) << "a table of one gives none";
}

TEST(RoomIdentitiesTest, APublicRoomCarriesWhatItsJoinersRead) {
    const RoomProperties made = publicRoomProperties("ClassicTwoPlayer500", "4,2;2.5,2.25", 1);
    EXPECT_EQ(made.size(), 3u);
    EXPECT_EQ(made.at("m"), RoomContent{std::string("ClassicTwoPlayer500")});
    // Reads back the script passed in as text, so the written property and the reader must agree
    // on key and kind.
    const std::optional<BotScript> script = roomBotScript(made);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->throws, (std::vector<int>{4, 2}));
    EXPECT_EQ(script->delays, (std::vector<float>{2.5f, 2.25f}));
    EXPECT_EQ(roomFirstPlayer(made), 1);
    EXPECT_EQ(publicLobbyProperties(), (std::vector<std::string>{"m", "v"}));
}

TEST(RoomIdentitiesTest, PropertiesMissingOrOfAnotherKindReadAsNone) {
    // A refused script is logged to the running App.
    engine::World world;
    engine::App& app = world.addApp({.name = "a", .seed = 1});
    engine::App::Scope scope{app};
    // The second row swaps the kinds, a number for the script and a text for the first player. The
    // third has the right kind, but 7 is no face of a die, and this is the row that must leave a
    // refusal in the log.
    const struct {
        RoomProperties properties;
        const char* why;
    } cases[] = {
        {{}, "a private room carries neither"},
        {{{"bt", std::int32_t{3}}, {"fp", std::string("2")}}, "each of the other kind"},
        {{{"bt", std::string("7;2.0")}}, "a script that does not read"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(roomBotScript(c.properties)) << c.why;
        EXPECT_EQ(roomFirstPlayer(c.properties), 0) << c.why;
    }
    EXPECT_TRUE(app.log().contains("Bot script refused"));
}

TEST(RoomIdentitiesTest, TheComputerPlayerMarkIsCaseSensitiveAnywhereInTheId) {
    // The mark is "_BOT" as one unbroken piece: "x_BOTy" has it in the middle and counts, "_BO_T1"
    // is split and does not.
    const struct {
        std::string id;
        bool bot;
    } cases[] = {
        {botId(0), true}, {"_BOT", true}, {"x_BOTy", true},  {"_bot1", false},
        {"_Bot1", false}, {"BOT", false}, {"_BO_T1", false}, {"8E2A41F07C", false},
    };
    for (const auto& [id, bot] : cases)
        EXPECT_EQ(isBotId(id), bot) << id;
    EXPECT_EQ(botId(3), "_BOT3");
}

} // namespace
