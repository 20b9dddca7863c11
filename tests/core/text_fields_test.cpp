#include "core/text_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlainTextTest, KeepsWholeCharactersDropsControlsAndBrokenBytes) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string shown;
    };
    const Case cases[] = {
        {"Ann", 24, "Ann"},
        {"Ann\nBob\t\x7f", 24, "AnnBob"},
        {"\xc2\x85z\xc2\xa0", 24, "z\xc2\xa0"}, // a C1 control goes, a no-break space stays
        {"\xc3\xa9t\xc3\xa9", 2, "\xc3\xa9t"},  // cut after two characters, not two bytes
        {"\xe2\x82", 24, ""},                   // a sequence cut short
        {"a\xff\xc0\x80"
         "b",
         24, "ab"},                                   // bytes no character starts with
        {"\xf0\x9f\x8e\xb2x", 1, "\xf0\x9f\x8e\xb2"}, // a four-byte character counts once
        {std::string(300, 'x'), 24, std::string(24, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plainText(c.text, c.max), c.shown) << c.text;
}

} // namespace
