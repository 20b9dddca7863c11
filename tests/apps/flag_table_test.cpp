// The one reader of every program's command line: flags with values, switches, --help and
// --version, and the one-line refusals of a malformed line.

#include "apps/flag_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using flag_table::Kind;

constexpr flag_table::Flag kTable[] = {
    {"--data"}, {"--seed"}, {"--log", Kind::Switch}, {"--version", Kind::Version}};

flag_table::Reading read(std::vector<const char*> words) {
    words.insert(words.begin(), "program");
    return flag_table::readFlags(static_cast<int>(words.size()), words.data(), kTable);
}

TEST(FlagTable, ReadsValuesAndSwitchesInAnyOrder) {
    const auto reading = read({"--log", "--seed", "7", "--data", "--log-dir"});
    const auto* given = std::get_if<flag_table::GivenFlags>(&reading);
    ASSERT_NE(given, nullptr) << std::get<std::string>(reading);
    EXPECT_EQ(given->value("--seed"), "7");
    // A value is taken as it stands, even one that looks like a flag.
    EXPECT_EQ(given->value("--data"), "--log-dir");
    EXPECT_TRUE(given->has("--log"));
    EXPECT_EQ(given->value("--log"), "");

    const auto empty = read({});
    ASSERT_TRUE(std::holds_alternative<flag_table::GivenFlags>(empty));
    EXPECT_FALSE(std::get<flag_table::GivenFlags>(empty).has("--log"));
    EXPECT_EQ(std::get<flag_table::GivenFlags>(empty).value("--seed"), std::nullopt);
}

TEST(FlagTable, HelpAndVersionEndTheReadingWhereTheyStand) {
    EXPECT_TRUE(std::holds_alternative<flag_table::HelpAsked>(read({"--seed", "1", "--help"})));
    EXPECT_TRUE(std::holds_alternative<flag_table::HelpAsked>(read({"-h", "--bogus"})));
    EXPECT_TRUE(std::holds_alternative<flag_table::VersionAsked>(read({"--version", "--log"})));
    // Taken as the value of --data, not as a request for help.
    EXPECT_TRUE(std::holds_alternative<flag_table::GivenFlags>(read({"--data", "--help"})));
}

TEST(FlagTable, RefusesAMalformedLineInOneLine) {
    const std::string longWord(300, 'x');
    const struct {
        std::vector<const char*> words;
        std::string message;
    } cases[] = {
        {{"--verbose"}, "unknown argument '--verbose'"},
        {{"seed"}, "unknown argument 'seed'"},
        {{"--seed", "1", "--seed", "2"}, "--seed is given twice"},
        {{"--log", "--log"}, "--log is given twice"},
        {{"--data"}, "--data needs a value"},
        {{"--log", "--bogus", "--help"}, "unknown argument '--bogus'"},
        {{longWord.c_str()}, "unknown argument '" + longWord.substr(0, 40) + "'"},
    };
    for (const auto& c : cases) {
        const auto reading = read(c.words);
        const auto* problem = std::get_if<std::string>(&reading);
        ASSERT_NE(problem, nullptr) << c.message;
        EXPECT_EQ(*problem, c.message);
    }
}

} // namespace
