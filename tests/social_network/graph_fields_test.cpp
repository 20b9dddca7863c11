#include "social_network/graph_fields.h"

#include <gtest/gtest.h>

namespace social_network {
namespace {

TEST(GraphFieldsTest, ReadsTheGamesQueries) {
    const auto me = std::get<std::vector<GraphField>>(parseGraphFields("name,email"));
    ASSERT_EQ(me.size(), 2u);
    EXPECT_EQ(me[0].name, "name");
    EXPECT_EQ(me[1].name, "email");

    const auto friends = std::get<std::vector<GraphField>>(
        parseGraphFields("id,name,picture.width(100).height(100)"));
    ASSERT_EQ(friends.size(), 3u);
    EXPECT_EQ(friends[2].name, "picture");
    EXPECT_EQ(friends[2].width, 100);
    EXPECT_EQ(friends[2].height, 100);
    EXPECT_FALSE(friends[0].width);

    // A modifier we do not know is read and ignored, as unknown fields are.
    const auto shaped =
        std::get<std::vector<GraphField>>(parseGraphFields("picture.type(3).width(200)"));
    EXPECT_EQ(shaped[0].width, 200);
    EXPECT_FALSE(shaped[0].height);
}

TEST(GraphFieldsTest, RefusesMalformedOrUnboundedTextSayingWhy) {
    const std::string tooMany = [] {
        std::string text = "a";
        for (std::size_t i = 1; i <= kMaxFields; ++i)
            text += ",a";
        return text;
    }();
    for (const std::string& text : std::vector<std::string>{
             "", ",", "name,", "name,,id", "Name", "name email", "picture.width(0)",
             "picture.width(1025)", "picture.width(12", "picture.width()", "picture.",
             "picture.(3)", std::string(40, 'a'), std::string(kMaxFieldsText + 1, 'a'), tooMany}) {
        const auto parsed = parseGraphFields(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
        EXPECT_FALSE(std::get<std::string>(parsed).empty()) << text;
    }
}

} // namespace
} // namespace social_network
