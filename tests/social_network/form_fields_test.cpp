#include "wire/form_fields.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

TEST(FormFieldsTest, DecodesPairs) {
    const auto fields = std::get<FormFields>(
        parseFormFields("name=Ada+Lovelace&email=ada%40example.org&empty=&flag&&x=%2b"));
    EXPECT_EQ(fields.at("name"), "Ada Lovelace");
    EXPECT_EQ(fields.at("email"), "ada@example.org");
    EXPECT_EQ(fields.at("empty"), "");
    EXPECT_EQ(fields.at("flag"), "");
    EXPECT_EQ(fields.at("x"), "+");
    EXPECT_EQ(field(fields, "missing"), std::nullopt);
}

TEST(FormFieldsTest, RefusesBadEncodingDuplicatesAndOversizedForms) {
    std::string manyPairs;
    for (std::size_t i = 0; i <= kMaxFormPairs; ++i)
        manyPairs += "k" + std::to_string(i) + "=v&";
    for (const std::string& text :
         {std::string("a=%"), std::string("a=%4"), std::string("a=%zz"), std::string("=v"),
          std::string("a=1&a=2"), "a=" + std::string(kMaxFormValue + 1, 'v'),
          std::string(kMaxFormName + 1, 'n') + "=v", manyPairs}) {
        const auto parsed = parseFormFields(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
        EXPECT_FALSE(std::get<std::string>(parsed).empty());
    }
}

TEST(FormFieldsTest, EncodingReadsBack) {
    const std::string value = "http://127.0.0.1:5000/cb?a=1&b=é +%";
    const auto fields = std::get<FormFields>(parseFormFields("v=" + formEncode(value)));
    EXPECT_EQ(fields.at("v"), value);
}

TEST(FormFieldsTest, CookiesSkipMalformedPiecesAndAreBounded) {
    const FormFields cookies = parseCookies(" session=abc ; junk; =x; theme=dark;");
    EXPECT_EQ(cookies.size(), 2u);
    EXPECT_EQ(cookies.at("session"), "abc");
    EXPECT_EQ(cookies.at("theme"), "dark");

    std::string many;
    for (std::size_t i = 0; i < 3 * kMaxCookies; ++i)
        many += "c" + std::to_string(i) + "=1; ";
    EXPECT_EQ(parseCookies(many).size(), kMaxCookies);
}

} // namespace
} // namespace forms
