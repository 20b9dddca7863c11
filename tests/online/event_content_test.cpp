/*
 * Checks the readers and writers of room event contents, where an event carries a text with fields
 * split by ';', a bare integer or nothing. Readers return an empty optional for content of the
 * wrong kind or shape, and the tests feed them both written values and hand-made bad ones.
 */
#include "online/event_content.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace event_content;

TEST(EventContentTest, ChatLinesTakeTheSenderFromTheEnd) {
    // The last ';' parts phrase from sender, so ";D;A1" gives ";D" and "A1", while ";A1" is an
    // empty phrase and still a valid line.
    struct Case {
        RoomContent content;
        std::optional<std::string> phrase; // nothing: the event is ignored
        std::string sender;
    };
    const std::vector<Case> cases = {
        {std::string("Well played;A1"), "Well played", "A1"},
        {std::string(";D;A1"), ";D", "A1"}, // the emoticon arrives whole
        {std::string(";A1"), "", "A1"},
        {std::string("no separator"), std::nullopt, ""},
        {std::int32_t{5}, std::nullopt, ""}, // an integer where a text belongs
        {std::monostate{}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const auto line = readChatLine(c.content);
        // Stops here on a mismatch, so c.phrase is known to hold a value inside the `if`.
        ASSERT_EQ(line.has_value(), c.phrase.has_value()) << c.sender;
        if (line) {
            EXPECT_EQ(line->phrase, *c.phrase);
            EXPECT_EQ(line->senderId, c.sender);
        }
    }
    EXPECT_EQ(readChatLine(writeChatLine(";D", "B2"))->phrase, ";D");
    EXPECT_EQ(emojiIndex({"11", "A1"}), 11);
    EXPECT_EQ(emojiIndex({"x", "A1"}), std::nullopt);
}

TEST(EventContentTest, AFriendRequestKeepsANameWithSeparators) {
    // The name holds two separators of its own, so a plain split would yield five fields instead
    // of three.
    const auto request = readFriendRequest(write(FriendRequest{"A1", "Ann;the;best", "B2"}));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->senderId, "A1");
    EXPECT_EQ(request->senderName, "Ann;the;best");
    EXPECT_EQ(request->targetId, "B2");
    EXPECT_FALSE(readFriendRequest(std::string("A1;B2"))) << "fewer fields than its layout";
    EXPECT_FALSE(readFriendRequest(std::int32_t{1}));
}

TEST(EventContentTest, BoardEventsWantExactlyTheirNumbers) {
    EXPECT_EQ(readDiceRoll(write(DiceRoll{5, 2}))->value, 5);
    EXPECT_EQ(readPawnMove(write(PawnMove{3, 2, 6}))->pawn, 3);
    // One number too few, one too many, a non-number, empty fields, and a number too large for 32
    // bits.
    for (const char* bad : {"5", "5;2;1", "5;x", "", ";", "5;99999999999"})
        EXPECT_FALSE(readDiceRoll(std::string(bad))) << bad;
    EXPECT_FALSE(readPawnMove(std::int32_t{3}));
    EXPECT_EQ(readPawnRemove(std::string("1;3"))->pawn, 3);
    EXPECT_EQ(readSeatIndex(std::int32_t{2}), 2);
    EXPECT_EQ(readSeatIndex(std::string("2")), std::nullopt);
    EXPECT_EQ(readSenderId(std::string("A1")), "A1");
    EXPECT_EQ(readSenderId(std::int32_t{1}), std::nullopt);
}

} // namespace
