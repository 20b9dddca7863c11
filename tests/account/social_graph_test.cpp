// The social network's graph answers as the game reads them: what is taken, what is refused and
// why, and the bounds on what another party sends.
#include "account/social_graph.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using social_graph::InvitableFriends;
using social_graph::Read;

// nested(2) gives "[[]]": the brackets balance at every depth, so the text stays well-formed JSON
// however deep it goes.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(SocialGraphTest, TheProfileNameAndPictureAddressAreReadOrRefusedWithAReason) {
    struct Case {
        const char* why;
        std::string answer;
        std::string name;    // empty: refused
        std::string address; // empty: refused
    };
    const std::string picture = R"({"picture":{"data":{"url":"https://social.test/p/1.png"}}})";
    // The raw strings keep \n as two characters, so it is a JSON escape that the reader decodes. A
    // name loses its line break or its tail (100 characters become 64), but an address with either
    // fault is refused whole, since an altered URL would point elsewhere. The last case has a name
    // of 2 << 20 = 2097152 characters; the cut to 64 alone would accept it, so its refusal needs a
    // bound on the answer itself.
    const Case cases[] = {
        {"the provider's own answers", R"({"name":"Ann Example","email":"ann@example.com"})",
         "Ann Example", ""},
        {"a picture answer", picture, "", "https://social.test/p/1.png"},
        {"a name with a line break is one plain line", R"({"name":"Ann\nExample"})", "AnnExample",
         ""},
        {"a name longer than kept is cut", R"({"name":")" + std::string(100, 'x') + R"("})",
         std::string(64, 'x'), ""},
        {"a name of blanks names nobody", R"({"name":"   "})", "", ""},
        {"a name that is no text", R"({"name":42})", "", ""},
        {"an address with a line break", R"({"picture":{"data":{"url":"https://a\n.png"}}})", "",
         ""},
        {"an address longer than any picture's",
         R"({"picture":{"data":{"url":"https://a/)" + std::string(2100, 'p') + R"("}}})", "", ""},
        {"the address in the wrong place", R"({"picture":{"url":"https://a/p.png"}})", "", ""},
        {"not JSON", "Bad gateway", "", ""},
        {"a list, not an object", "[1,2]", "", ""},
        {"nesting without end", nested(5000), "", ""},
        {"larger than any answer", R"({"name":")" + std::string(2 << 20, 'x') + R"("})", "", ""},
    };
    // Both readers get every answer, so a good profile also checks that the picture reader refuses
    // it, and the other way round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Read<std::string> name = social_graph::readProfileName(c.answer);
        EXPECT_EQ(name.ok(), !c.name.empty()) << name.error;
        EXPECT_EQ(name.ok() ? name.value : "", c.name);
        const Read<std::string> address = social_graph::readPictureAddress(c.answer);
        EXPECT_EQ(address.ok(), !c.address.empty()) << address.error;
        EXPECT_EQ(address.ok() ? address.value : "", c.address);
    }
    const std::string why = social_graph::readProfileName("Bad gateway").error;
    EXPECT_NE(why.find("not valid JSON"), std::string::npos) << why;
}

TEST(SocialGraphTest, InvitableFriendsWithoutANameOrAUsableIdAreLeftOut) {
    // Two of the seven entries survive, 2001 and 2005. The others fall to a null name, a missing
    // name, a missing id, a space in the id and an entry that is no object. In 2005 the control
    // character is dropped from the name, leaving "Cal", and the missing address does not cost the
    // friend his place.
    const Read<InvitableFriends> read = social_graph::readInvitableFriends(R"({"data":[
        {"id":"2001","name":"Bea","picture":{"data":{"url":"https://social.test/p/2001.png"}}},
        {"id":"2002","name":null},
        {"id":"2003"},
        {"name":"No Id"},
        {"id":"20 04","name":"Spaced Id"},
        {"id":"2005","name":"Cal\u0007","picture":{"data":{}}},
        "not a friend"
    ]})");
    ASSERT_TRUE(read.ok()) << read.error;
    // The count includes the entries left out, so it can exceed friends.size() and must not be
    // used to index that list.
    EXPECT_EQ(read.value.count, 7u) << "the list's length as sent";
    ASSERT_EQ(read.value.friends.size(), 2u);
    EXPECT_EQ(read.value.friends[0].name, "Bea");
    EXPECT_EQ(read.value.friends[0].id, "2001");
    EXPECT_EQ(read.value.friends[0].pictureUrl, "https://social.test/p/2001.png");
    EXPECT_EQ(read.value.friends[1].name, "Cal");
    EXPECT_EQ(read.value.friends[1].pictureUrl, "") << "no address: the template stays";

    // A bad entry is skipped, but an answer whose "data" is missing or is not a list fails as a
    // whole.
    EXPECT_FALSE(social_graph::readInvitableFriends(R"({"data":{}})").ok());
    EXPECT_FALSE(social_graph::readInvitableFriends(R"({"error":{"message":"x"}})").ok());
}

TEST(SocialGraphTest, AtMostSoManyInvitableFriendsAreListed) {
    std::string answer = R"({"data":[)";
    // The ids run from "0" to "599". The 600 has to stay above kMostInvitableFriends, or nothing
    // would be cut.
    for (int i = 0; i < 600; ++i)
        answer += std::string(i ? "," : "") + R"({"id":")" + std::to_string(i) + R"(","name":"F"})";
    answer += "]}";
    const Read<InvitableFriends> read = social_graph::readInvitableFriends(answer);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value.count, 600u);
    ASSERT_EQ(read.value.friends.size(), social_graph::kMostInvitableFriends);
    // With ids numbered from 0, this last id shows that the first entries are kept, in the order
    // sent, and the tail is dropped.
    EXPECT_EQ(read.value.friends.back().id,
              std::to_string(social_graph::kMostInvitableFriends - 1));
}

} // namespace
