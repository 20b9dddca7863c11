/*
 * Checks the text form of a bot's moves from both ends: generateBotMoves writes it and
 * extractBotMoves reads it back. A script is a list of throws and a list of delays, each split by
 * ',' and joined by one ';'. The fixture owns a World with one seeded App, whose random source
 * feeds the generator and whose log takes the reader's refusals, so the tests look at the returned
 * script and at the logged line. They cover ranges, a round trip, the size and value limits,
 * malformed text and a locale with a decimal comma.
 */
#include "core/text_fields.h"
#include "online/bot_script.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <locale>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Read without the C library, which would follow the locale.
double number(std::string_view text) {
    // from_chars leaves this untouched when it fails, so a bad delay comes back as -1, below the
    // lower bounds tested on delays.
    double value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Success alone is not enough: from_chars stops at the first character it can't use, so "2.5x"
    // would give 2.5 without an error and with `end` short of the text.
    EXPECT_TRUE(error == std::errc{} && end == text.data() + text.size()) << text;
    return value;
}

class BotScriptTest : public ::testing::Test {
  protected:
    std::string generate(float playerTime = 20) {
        return generateBotMoves(app.random(), playerTime);
    }
    // The last script read, as a client keeps it: a refused one leaves it as it was.
    void extract(std::string_view data) {
        if (std::optional<BotScript> read = extractBotMoves(data))
            kept = std::move(*read);
    }

    // The members below depend on their order: the world must exist before addApp, and the scope
    // goes before the app it refers to.
    BotScript kept;
    engine::World world;
    engine::App& app = world.addApp({.name = "a", .seed = 7});
    // Makes `app` the running one for the whole test. extractBotMoves is given no App, and its
    // refusals land in this one's log.
    engine::App::Scope scope{app};
};

TEST_F(BotScriptTest, ScriptHasOneHundredThrowsAndDelays) {
    const std::string script = generate();
    const std::vector<std::string_view> parts = splitFields(script, ';');
    ASSERT_EQ(parts.size(), 2u) << script;
    // A list of n fields has n - 1 commas, so 99 commas are 100 throws.
    EXPECT_EQ(std::count(parts[0].begin(), parts[0].end(), ','), 99);
    EXPECT_EQ(std::count(parts[1].begin(), parts[1].end(), ','), 99);
    // Seven slots let a face be its own index; slot 0 stays unused, which is why the count below
    // starts one further on.
    std::vector<int> seen(7);
    for (const std::string_view throwText : splitFields(parts[0], ',')) {
        ASSERT_EQ(throwText.size(), 1u) << throwText;
        ASSERT_TRUE(throwText[0] >= '1' && throwText[0] <= '6') << throwText;
        ++seen[throwText[0] - '0'];
    }
    // With a fair die, one given face is missing from 100 throws with a chance of (5/6)^100, about
    // 1 in 80 million.
    EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 0), 0) << "every face shows in 100 throws";
}

TEST_F(BotScriptTest, DelaysFollowTheTurnTime) {
    // The rows fit a range from a tenth to an eighth of the turn time: 20 s gives 2.0 to 2.5, 40 s
    // gives 4.0 to 5.0. For 12 s a tenth is 1.2, which is raised to 1.5, and an eighth is 1.5 too,
    // so both ends meet.
    const struct {
        float playerTime;
        double lo;
        double hi;
    } cases[] = {
        {20, 2.0, 2.5},
        {40, 4.0, 5.0},
        // The lower bound never goes under 1.5 s.
        {12, 1.5, 1.5},
    };
    for (const auto& c : cases) {
        const std::string script = generate(c.playerTime);
        // The inner vector is gone after this line, but the views point into `script`, which lives
        // on.
        const std::vector<std::string_view> delays = splitFields(splitFields(script, ';')[1], ',');
        ASSERT_EQ(delays.size(), 100u);
        double least = 100;
        double most = 0;
        for (const std::string_view delay : delays) {
            least = std::min(least, number(delay));
            most = std::max(most, number(delay));
        }
        EXPECT_GE(least, c.lo) << c.playerTime;
        EXPECT_LE(most, c.hi) << c.playerTime;
        // The 12 s row has a range of zero width, where a spread above 0 is impossible. For 20 s
        // the spread must be over 0.25.
        if (c.hi - c.lo > 0.1) {
            EXPECT_GT(most - least, (c.hi - c.lo) / 2) << "delays spread over the interval";
        }
    }
}

TEST_F(BotScriptTest, ExtractReadsWhatGenerateWrote) {
    const std::string script = generate();
    extract(script);
    const std::vector<std::string_view> parts = splitFields(script, ';');
    const std::vector<std::string_view> throws = splitFields(parts[0], ',');
    const std::vector<std::string_view> delays = splitFields(parts[1], ',');
    ASSERT_EQ(kept.throws.size(), 100u);
    ASSERT_EQ(kept.delays.size(), 100u);
    for (std::size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(kept.throws[i], throws[i][0] - '0') << i;
        EXPECT_FLOAT_EQ(kept.delays[i], static_cast<float>(number(delays[i]))) << i;
    }
    EXPECT_FALSE(app.log().contains("Bot script refused"));
}

TEST_F(BotScriptTest, ReadsShortScriptsAndTheLimits) {
    // 60 s is the longest delay accepted; the refused scripts further down include 60.001.
    extract("6;60");
    EXPECT_EQ(kept.throws, std::vector<int>{6});
    EXPECT_EQ(kept.delays, std::vector<float>{60.0f});
    extract("1,2,3;0,0.5,2.125");
    EXPECT_EQ(kept.throws, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(kept.delays, (std::vector<float>{0.0f, 0.5f, 2.125f}));

    // The longest script that fits the size bound.
    std::string throws(2 * 2048 - 1, ',');
    for (std::size_t i = 0; i < throws.size(); i += 2)
        throws[i] = '4';
    const std::string longest = throws + ";" + throws;
    ASSERT_EQ(longest.size(), 8191u);
    extract(longest);
    EXPECT_EQ(kept.throws.size(), 2048u);
    EXPECT_EQ(kept.delays.size(), 2048u);
    EXPECT_FALSE(app.log().contains("Bot script refused"));
}

TEST_F(BotScriptTest, MalformedScriptIsRefused) {
    // 4096 + 1 + 4096 is 8193, one over the limit. The refusal must name the length, although the
    // first throw is not a single digit either.
    const std::string tooLong = std::string(4096, '1') + ";" + std::string(4096, '2');
    const struct {
        std::string script;
        std::string why; // a part of the logged line
    } cases[] = {
        {"", "expected one ';' between the throws and the delays, found 0"},
        {"1,2,3", "found 0"},
        {"1;2;3", "found 2"},
        {";", "there are no throws"},
        {";2.0", "there are no throws"},
        {"1,2;", "there are no delays"},
        {"0;2.0", "throw 0 is '0', not a digit 1 to 6"},
        {"1,7;2.0,2.0", "throw 1 is '7'"},
        {"1,,2;2,2,2", "throw 1 is ''"},
        {"1,2,;2,2,2", "throw 2 is ''"},
        {"12;2.0", "throw 0 is '12'"},
        {" 1;2.0", "throw 0 is ' 1'"},
        {"+1;2.0", "throw 0 is '+1'"},
        {"1;-1", "delay 0 is '-1', not a number of seconds"},
        {"1;1e1", "delay 0 is '1e1'"},
        {"1;inf", "delay 0 is 'inf'"},
        {"1;nan", "delay 0 is 'nan'"},
        {"1;2.", "delay 0 is '2.'"},
        {"1;.5", "delay 0 is '.5'"},
        {"1;2.0.1", "delay 0 is '2.0.1'"},
        {"1; 2.0", "delay 0 is ' 2.0'"},
        {"1;2.0 ", "delay 0 is '2.0 '"},
        {"1,2;2.0,", "delay 1 is ''"},
        {"1;2.0\n", "delay 0 is '2.0\\x0a'"},
        {"1;2\xc3\xa9", "delay 0 is '2\\xc3\\xa9'"},
        {"1;60.001", "delay 0 is '60.001' s, more than 60.000 s"},
        {"1;99999999999999999", "delay 0 is '9999999999999999...'"},
        {"1,2;2.0", "throws: 2, delays: 1; both lists must be as long"},
        {"1;2,5", "throws: 1, delays: 2; both lists must be as long"},
        {"1,2,3;2,5", "throws: 3, delays: 2; both lists must be as long"},
        {tooLong, "the text is 8193 characters long, more than 8192"},
    };
    for (const auto& c : cases) {
        // Comparing the count before and after shows that a refusal writes exactly one line, so
        // the last line read below belongs to this script.
        const std::size_t written = app.log().writtenCount();
        EXPECT_FALSE(extractBotMoves(c.script).has_value()) << c.script;
        ASSERT_EQ(app.log().writtenCount(), written + 1) << c.script;
        const std::string& line = app.log().lines().back().text;
        EXPECT_TRUE(line.starts_with("Bot script refused: ") &&
                    line.find(c.why) != std::string::npos &&
                    line.ends_with("; the previous script is kept"))
            << c.script << "\n  logged: " << line << "\n  wanted: " << c.why;
    }
}

// Numbers as a locale with a decimal comma writes them, for the C library and for streams,
// if the system has such a locale.
bool useCommaLocale() {
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "nl_NL.UTF-8",
          "es_ES.UTF-8", "it_IT.UTF-8", "pt_BR.UTF-8"}) {
        // setlocale returns null for a locale that is not installed. Only after it accepts the
        // name is std::locale built from it, as that constructor throws on an unknown name.
        if (std::setlocale(LC_NUMERIC, name) != nullptr &&
            std::string_view(std::localeconv()->decimal_point) == ",") {
            // Takes just the number format from `name` and keeps the rest classic.
            std::locale::global(std::locale(std::locale::classic(), name, std::locale::numeric));
            return true;
        }
    }
    // A name may have been accepted without having a decimal comma, so the setting is put back
    // before giving up.
    std::setlocale(LC_NUMERIC, "C");
    return false;
}

TEST_F(BotScriptTest, DecimalPointWhateverTheLocale) {
    if (!useCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Writing and reading both happen under the comma locale; it is undone before the checks so
    // that a failed one can't leave it set for later tests.
    const std::string script = generate();
    extract("2,3;2.5,0.125");
    std::locale::global(std::locale::classic());
    std::setlocale(LC_NUMERIC, "C");

    const std::vector<std::string_view> delays = splitFields(splitFields(script, ';')[1], ',');
    // A delay written as "2,5" would split in two and push the count over 100.
    ASSERT_EQ(delays.size(), 100u) << script;
    for (const std::string_view delay : delays)
        EXPECT_NE(delay.find('.'), std::string_view::npos) << delay;
    EXPECT_EQ(kept.delays, (std::vector<float>{2.5f, 0.125f}));
}

} // namespace
