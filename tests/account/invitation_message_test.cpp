/*
 * Pins the text form of a game invitation from both sides: a table of strings the reader must
 * accept or refuse, then a message that is written and read back.
 */
#include "account/invitation_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
    const char* text;
    bool read;
    const char* why;
};

TEST(InvitationMessageTest, OnlyTheFourFieldsInTheirFormsRead) {
    // Each refused row departs from the first one in a single respect, so a failure points at one
    // rule.
    const Case cases[] = {
        {"INVITE_TO_PLAY_PRIVATE;Ann;500;01234567", true, "the form the game sends"},
        {"INVITE_TO_PLAY_PRIVATE;;5000000;99999999", true, "an empty name, the top stake"},
        {"INVITE_TO_PLAY_PRIVATE;Ann;500", false, "no code"},
        {"INVITE_TO_PLAY_PRIVATE;Ann;500;01234567;x", false, "a fifth field"},
        {"x INVITE_TO_PLAY_PRIVATE;Ann;500;01234567", false, "the tag not first"},
        {"INVITE_TO_PLAY_PRIVATE;Ann;501;01234567", false, "no table has that stake"},
        {"INVITE_TO_PLAY_PRIVATE;Ann;-500;01234567", false, "a negative stake"},
        {"INVITE_TO_PLAY_PRIVATE;Ann;99999999999;01234567", false, "out of range"},
        {"INVITE_TO_PLAY_PRIVATE;Ann;500;0123456", false, "seven digits"},
        {"INVITE_TO_PLAY_PRIVATE;Ann;500;0123456a", false, "a letter in the code"},
        {"INVITE_TO_PLAY_PRIVATE;AnnAnnAnnAnnAnn;500;01234567", false, "a name too long"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readInvitation(c.text).has_value(), c.read) << c.why << ": " << c.text;
}

TEST(InvitationMessageTest, WhatIsSentReadsBackWithTheNameMadeSafe) {
    // The name holds a separator and a line break. Left in, the semicolon would make a fifth
    // field, which the reader refuses; it becomes a space and the trailing break goes.
    const std::string text = invitationText("An;n\n", "2000;12345678");
    EXPECT_EQ(text, "INVITE_TO_PLAY_PRIVATE;An n;2000;12345678");
    const std::optional<Invitation> read = readInvitation(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->stake, 2000);
    EXPECT_EQ(read->roomCode, "12345678");
    // This looser check finds the tag anywhere in the text, while readInvitation wants it first.
    EXPECT_TRUE(looksLikeInvitation("hi INVITE_TO_PLAY_PRIVATE"));
    EXPECT_FALSE(looksLikeInvitation("hello"));
}

} // namespace
