/*
 * Pins down which texts isValidEmailAddress accepts, first with tables of hand-picked addresses
 * and then by comparison with a regular expression on random text. The tables go through
 * expectCases, grouped by part of the address: local part, quoted local part, named domain,
 * bracketed domain, then encoding and length. The random test takes its input from
 * AddressLikeText, which covers ASCII only, so the rules for other characters rest on the tables
 * alone.
 */
#include "wire/email_rule.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The address is a std::string so that it can hold a NUL. The reason is printed when the row
// fails.
struct Case {
    std::string address;
    bool valid;
    const char* why;
};

// EXPECT_EQ lets the remaining rows run after a failure. The brackets in the message make leading
// and trailing blanks visible.
void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(isValidEmailAddress(c.address), c.valid) << "[" << c.address << "]: " << c.why;
    }
}

TEST(EmailRule, UnquotedLocalPart) {
    expectCases({
        {"player@example.com", true, "plain address"},
        {"9@example.com", true, "a single digit is a whole local part"},
        {"pLAYEr@example.com", true, "upper case between the first and the last character"},
        {"first.last@example.com", true, "single dot inside"},
        {"a-b!c#d$e%f&g'h*i+j/k=l?m^n`o{p}q|r~s_t9@example.com", true, "every allowed symbol"},
        {"Player@example.com", false, "upper-case first character"},
        {"playeR@example.com", false, "upper-case last character before @"},
        {"_player@example.com", false, "underscore is a word character but cannot begin"},
        {"player_@example.com", false, "underscore cannot end the local part"},
        {"-player@example.com", false, "symbol first"},
        {"player-@example.com", false, "symbol last"},
        {"first..last@example.com", false, "double dot"},
        {".player@example.com", false, "leading dot"},
        {"player.@example.com", false, "dot right before @"},
        {"pla yer@example.com", false, "space"},
        {"pla\"yer@example.com", false, "double quote inside an unquoted part"},
        {"pla(yer@example.com", false, "parenthesis is no allowed symbol"},
        {"a@b@example.com", false, "second @ in the domain"},
        {"@example.com", false, "empty local part"},
        {"player", false, "no @"},
        {"player@", false, "empty domain"},
        {"", false, "empty text"},
        {"player@example.com\n", false, "trailing line break"},
        {" player@example.com", false, "leading blank"},
    });
}

// A quote closes the text only if "@" follows and no backslash stands right before it. In
// "a"@b"@example.com the first such quote leaves b"@example.com, which is no domain, so the later
// one is used and leaves example.com. Backslashes are not paired: two of them before the closing
// quote still refuse the address. Raw strings show the backslashes as they are, and the s suffix
// keeps the text after a NUL.
TEST(EmailRule, QuotedLocalPart) {
    expectCases({
        {R"("john doe"@example.com)", true, "blank inside quotes"},
        {R"("a"@example.com)", true, "one character inside quotes"},
        {R"("Upper@Case.."@example.com)", true, "quoted text takes any character"},
        {R"("a\"b"@example.com)", true, "escaped quote inside, closing quote unescaped"},
        {R"("a"b"@example.com)", true, "bare quote inside"},
        {R"("a"@b"@example.com)", true, "a later closing quote when the first domain fails"},
        {R"("a"@[10.0.0.1])", true, "quoted local part with a bracketed domain"},
        {R"(""@example.com)", false, "empty quoted text"},
        {R"("ab\"@example.com)", false, "the only closing quote is escaped"},
        {R"("\\"@example.com)", false, "a backslash right before the closing quote"},
        {"\"line\nbreak\"@example.com", false, "line break inside quotes"},
        {"\"a\0b\"@example.com"s, false, "NUL inside quotes"},
        {"\"a\tb\"@example.com", false, "tab inside quotes"},
        {"\"a\rb\"@example.com", false, "carriage return inside quotes"},
        {"\"a\x01\"@example.com", false, "control character inside quotes"},
        {"\"a\x7f\"@example.com", false, "DEL inside quotes"},
        {R"("unterminated@example.com)", false, "no closing quote"},
        {R"("a"x@example.com)", false, "closing quote not followed by @"},
        {R"("a"@)", false, "empty domain"},
        {R"(")", false, "a lone quote"},
        {R"(x"a"@example.com)", false, "quote after the first character"},
    });
}

// Labels before the last begin with a lower-case letter or digit and may then hold upper case,
// underscores and hyphens. The last label is stricter: 2 to 24 characters, lower-case letters,
// digits and inner hyphens only.
TEST(EmailRule, NamedDomain) {
    // Used as it stands for the longest accepted last label, and with one more "x" for the
    // shortest one refused for its length.
    const std::string label24(24, 'x');
    expectCases({
        {"a@b.co", true, "one-character label, two-character last label"},
        {"a@eXAMPLE.com", true, "upper case after a label's first character"},
        {"a@ex_ample.com", true, "underscore inside a label"},
        {"a@exa-.com", true, "a label may end with a hyphen"},
        {"a@a.b.c.d.example.com", true, "many labels"},
        {"a@123.456.789.012", true, "digits-only labels are names, not an address literal"},
        {"a@example.co-uk", true, "hyphen inside the last label"},
        {"a@example." + label24, true, "last label of 24 characters"},
        {"a@Example.com", false, "upper-case first character of a label"},
        {"a@example.Com", false, "upper case first in the last label"},
        {"a@example.cOm", false, "upper case inside the last label"},
        {"a@example.c", false, "last label of one character"},
        {"a@example." + label24 + "x", false, "last label of 25 characters"},
        {"a@example.c_m", false, "underscore in the last label"},
        {"a@example.-uk", false, "last label beginning with a hyphen"},
        {"a@example.uk-", false, "last label ending with a hyphen"},
        {"a@-example.com", false, "label beginning with a hyphen"},
        {"a@_example.com", false, "label beginning with an underscore"},
        {"a@localhost", false, "no dot"},
        {"a@.example.com", false, "empty first label"},
        {"a@example..com", false, "double dot"},
        {"a@example.com.", false, "trailing dot"},
        {"a@ex ample.com", false, "blank in a label"},
    });
}

// An opening bracket demands exactly four groups of one to three digits and a closing bracket that
// ends the text. Without the opening bracket the domain is judged as a name, where "]" is not
// allowed.
TEST(EmailRule, BracketedDomain) {
    expectCases({
        {"a@[192.168.0.1]", true, "address literal"},
        {"a@[999.999.999.999]", true, "group values are not range-checked"},
        {"a@[1.2.3.1234]", false, "four-digit group"},
        {"a@[1.2.3]", false, "three groups"},
        {"a@[1.2.3.4.5]", false, "five groups"},
        {"a@[1..3.4]", false, "empty group"},
        {"a@[a.b.c.d]", false, "letters"},
        {"a@[1.2.3.4", false, "unclosed bracket"},
        {"a@[1.2.3.4].com", false, "text after the bracket"},
        {"a@[]", false, "empty brackets"},
        {"a@1.2.3.4]", false, "closing bracket only"},
    });
}

// Letters and digits beyond ASCII count as word characters, so they may stand where an underscore
// may. The places limited to 0-9 and a-z stay closed to them: "joséa" passes because an "a" ends
// it, "josé" does not.
TEST(EmailRule, NonAsciiWordCharacters) {
    expectCases({
        {"joséa@example.com", true, "Latin-1 letter inside"},
        {"aдругb@example.com", true, "Cyrillic letters inside"},
        {"a李b@example.com", true, "CJK ideograph inside"},
        {"aひらがなb@example.com", true, "kana inside"},
        {"a٣b@example.com", true, "Arabic-Indic digit inside"},
        {"a@bücher.de", true, "non-ASCII letter inside a label"},
        {"\"ünï😀\"@example.com", true, "quoted text takes any character"},
        {"josé@example.com", false, "non-ASCII letter last before @"},
        {"élodie@example.com", false, "non-ASCII letter first"},
        {"a@über.de", false, "non-ASCII letter first in a label"},
        {"a@example.dé", false, "non-ASCII letter in the last label"},
        {"a×b@example.com", false, "multiplication sign amid the Latin-1 letters"},
        {"a€b@example.com", false, "currency symbol"},
        {"a😀b@example.com", false, "emoji"},
        {"ae\xCC\x81"
         "b@example.com",
         false, "combining accent is no letter"},
        {"a\xC2\xA0"
         "b@example.com",
         false, "no-break space"},
    });
}

// The literals are split after the escapes because a hex escape takes in every hex digit that
// follows, and the "b" would become part of it. Bad encoding is refused wherever it stands, even
// inside quotes, which otherwise admit any character but control characters.
TEST(EmailRule, MalformedUtf8IsRefused) {
    expectCases({
        {"a\xFF"
         "b@example.com",
         false, "byte that never occurs in UTF-8"},
        {"a\x80"
         "b@example.com",
         false, "stray continuation byte"},
        {"a\xC3"
         "b@example.com",
         false, "truncated two-byte sequence"},
        {"a@example.com\xE2\x82", false, "sequence cut off by the end of the text"},
        {"a\xC0\xAF"
         "b@example.com",
         false, "overlong two-byte form"},
        {"a\xE0\x80\xAF"
         "b@example.com",
         false, "overlong three-byte form"},
        {"a\xED\xA0\x80"
         "b@example.com",
         false, "surrogate"},
        {"a\xF4\x90\x80\x80"
         "b@example.com",
         false, "beyond U+10FFFF"},
        {"\"\xFF\"@example.com", false, "malformed even inside quotes"},
        {"a\xF0\x9F\x98\x80"
         "b@example.com",
         false, "well-formed four-byte emoji, refused as no word character"},
    });
}

// The limit is 254 bytes, not characters. The first row counts 2 for "a@", 248 for the label and 4
// for ".com". A single label may be that long, as only the whole is bounded. The two very long
// inputs have an allowed shape, so their length alone refuses them.
TEST(EmailRule, LengthIsBoundInBytes) {
    const std::string domainEnd = ".com";
    std::string twoByteLetters;
    for (int i = 0; i < 123; ++i) {
        twoByteLetters += "é";
    }
    expectCases({
        {"a@" + std::string(248, 'b') + domainEnd, true, "254 bytes"},
        {"a@" + std::string(249, 'b') + domainEnd, false, "255 bytes"},
        {"a" + twoByteLetters + "b@b.com", true, "254 bytes in 131 characters"},
        {"a" + twoByteLetters + "éb@b.com", false, "256 bytes in 132 characters"},
        {"a@" + std::string(100000, 'b') + domainEnd, false, "very long input"},
        {std::string(100000, '"') + "@b.com", false, "very long quoted input"},
    });
}

// Draws ASCII text shaped like an address (local part, "@", domain) and then damages some of
// it, so that valid and invalid text both come up often, many of them near a boundary.
class AddressLikeText {
  public:
    // A fixed seed makes a run repeatable, so a failing text turns up again at the same round.
    explicit AddressLikeText(unsigned seed) : random_(seed) {}

    // About one text in four gets a quoted local part and, drawn separately, one in four a
    // bracketed domain. The damage comes last and can hit any place, including the "@" and the
    // quotes.
    std::string next() {
        std::string text =
            below(4) == 0 ? "\"" + pieces(kQuoted, 1, 3) + "\"" : pieces(kLocal, 1, 4);
        text += "@";
        if (below(4) == 0) {
            text += "[";
            // Draws 3, 4 or 5 groups, of which only 4 can be valid. Each group has 0 to 4 digits,
            // so it can fall just outside the accepted 1 to 3.
            for (std::size_t group = below(3) + 3; group > 0; --group) {
                text += pieces(kDigit, 0, 4) + (group > 1 ? "." : "");
            }
            text += "]";
        } else {
            for (std::size_t label = below(3) + 1; label > 0; --label) {
                text += pieces(kLabel, 1, 3) + ".";
            }
            text += pieces(kLast, 1, 3);
        }
        // below(4) / 2 gives 0, 0, 1 or 1, so half of the texts stay undamaged and the others are
        // changed once.
        for (std::size_t damage = below(4) / 2; damage > 0; --damage) {
            // The position may equal the length. There insert and replace both append the
            // character and erase removes nothing; any larger position would make them throw.
            const std::size_t at = below(text.size() + 1);
            const char noise = kNoise[below(kNoise.size())];
            switch (below(3)) {
            case 0:
                text.insert(at, 1, noise);
                break;
            case 1:
                text.replace(at, 1, 1, noise);
                break;
            default:
                text.erase(at, 1);
                break;
            }
        }
        return text;
    }

  private:
    using Pieces = std::vector<std::string>;
    // The pieces in these lists are legal in some places and not in others, so joining them makes
    // boundary cases: "Z" is refused only at either end of the local part, and two "." in a row
    // give a double dot.
    inline static const Pieces kLocal{"a", "z9", "a.b", "x-y", "q_R", "m!~n", "Z", "."};
    // The last piece, a quote with "@", puts an early end of the quoted text inside it, so that
    // more than one closing quote has to be tried.
    inline static const Pieces kQuoted{"a", " ", "\"", "\\", "@", "\n", "Z", "\"@"};
    inline static const Pieces kDigit{"1", "9"};
    inline static const Pieces kLabel{"b", "9", "xB", "x_y", "c-d", "-"};
    inline static const Pieces kLast{"co", "uk", "b-9", "z", "9", "_"};
    inline static const std::string kNoise = "aZ0_-.@\"\\[]\n ~";

    // Gives a number from 0 to bound - 1. The bound must be at least 1, since 0 - 1 would wrap to
    // the largest size.
    std::size_t below(std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
    }

    // Both ends are included: pieces(kDigit, 0, 4) joins 0 to 4 pieces and may return an empty
    // string. least must not exceed most, or the subtraction would wrap.
    std::string pieces(const Pieces& from, std::size_t least, std::size_t most) {
        std::string text;
        for (std::size_t n = least + below(most - least + 1); n > 0; --n) {
            text += from[below(from.size())];
        }
        return text;
    }

    // Every draw advances this state, so adding or reordering draws changes all the texts that
    // follow.
    std::mt19937 random_;
};

// For ASCII text the rule must agree with the original pattern, here rewritten for
// std::regex: conditionals as lookaheads, `.+?(?<!\\)"` as a non-empty run that does not end
// in a backslash, `(...)*(?<=[0-9a-z])@` as an explicit last character. Where the pattern's
// quoted text takes any character but a line break, the rule's takes no control character.
TEST(EmailRule, AgreesWithThePatternOnRandomAsciiText) {
    // The raw strings need the delimiter "re" because the pattern itself contains a parenthesis
    // followed by a quote, which would end a plain raw string. The first literal covers the local
    // part and "@", the second the domain. In the last label 1 + 22 + 1 characters give the
    // maximum of 24.
    const std::regex pattern(
        R"re((?:(?=")"[^\x00-\x1f\x7f]*[^\x00-\x1f\x7f\\]"@|(?!")[0-9a-z](?:(?:\.(?!\.)|[-!#$%&'*+/=?^`{}|~\w])*[0-9a-z])?@))re"
        R"re((?:(?=\[)\[(?:\d{1,3}\.){3}\d{1,3}\]|(?!\[)(?:[0-9a-z][-\w]*[0-9a-z]*\.)+[a-z0-9][-a-z0-9]{0,22}[a-z0-9]))re");
    // The pattern has no length limit, but the drawn texts stay far below 254 bytes, so the limit
    // cannot cause a disagreement.
    AddressLikeText texts(20240531);
    std::size_t validSeen = 0;
    std::size_t invalidSeen = 0;
    for (int round = 0; round < 100000; ++round) {
        const std::string text = texts.next();
        // regex_match must consume the whole text, so a trailing line break or other leftover
        // makes the expected answer false.
        const bool expected = std::regex_match(text, pattern);
        // ASSERT_EQ stops at the first disagreement, where EXPECT_EQ could print up to 100000
        // failures.
        ASSERT_EQ(isValidEmailAddress(text), expected) << "[" << text << "]";
        // The conditional yields the counter itself, not a copy, so the increment reaches the
        // chosen one.
        ++(expected ? validSeen : invalidSeen);
    }
    // Both answers must be common, or the comparison would prove little.
    EXPECT_GT(validSeen, 5000u);
    EXPECT_GT(invalidSeen, 5000u);
}

} // namespace
