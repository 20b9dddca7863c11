/*
 * Exercises the settings store, mostly by writing through one Settings object and reading back
 * through another built on the same path, so that the values checked must have come from disk.
 * Problems are judged by the number of lines in the Log handed to the store. Tests that need no
 * disk pass an empty path.
 */
#include "engine/log.h"
#include "engine/settings.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

class SettingsTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    // Built from dir, so it must stay declared after it. Nothing here makes the config folder, so
    // a Save that succeeds has to create it.
    std::filesystem::path file = dir.path() / "config" / "settings.txt";
    Log log;
};

TEST_F(SettingsTest, DefaultsWhenAbsentAndTypesKeptApart) {
    Settings settings({}, log);
    EXPECT_EQ(settings.GetInt("GamesPlayed", 1), 1);
    EXPECT_EQ(settings.GetString("LoggedType"), "");
    settings.SetString("name", "x");
    // A key that holds the other type reads as absent: the caller's default 7 comes back, with no
    // conversion.
    EXPECT_EQ(settings.GetInt("name", 7), 7);
    settings.SetInt("count", 3);
    EXPECT_EQ(settings.GetString("count", "none"), "none");
}

TEST_F(SettingsTest, SavedSettingsSurviveARestart) {
    {
        Settings settings(file, log);
        settings.SetInt("EnableSounds", 1);
        settings.SetInt("negative", -42);
        settings.SetString("email_account", "me@example.org");
        // Tab, newline and backslash also have a meaning in the file format, so keys and values
        // alike must be escaped on the way out.
        settings.SetString("odd\tkey", "line one\nline two \\ with a tab\t.");
        ASSERT_TRUE(settings.Save());
    }
    Settings restarted(file, log);
    EXPECT_EQ(restarted.GetInt("EnableSounds"), 1);
    EXPECT_EQ(restarted.GetInt("negative"), -42);
    EXPECT_EQ(restarted.GetString("email_account"), "me@example.org");
    EXPECT_EQ(restarted.GetString("odd\tkey"), "line one\nline two \\ with a tab\t.");
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(SettingsTest, DeleteAllEmptiesTheStoreForGood) {
    {
        Settings settings(file, log);
        settings.SetInt("GameRated", 1);
        settings.Save();
        settings.DeleteAll();
        EXPECT_FALSE(settings.HasKey("GameRated"));
        // The first Save put GameRated on disk, so saving the emptied store must still leave a
        // file without it.
        settings.Save();
    }
    Settings restarted(file, log);
    EXPECT_FALSE(restarted.HasKey("GameRated"));
}

TEST_F(SettingsTest, CorruptOrUnreadableFilesGiveEmptySettingsAndALogLine) {
    // Each text breaks one rule: header, number, type letter, escape, field count, and a file with
    // no header at all. In the fifth a good line comes before the bad one and must be dropped too,
    // so loading is all or nothing.
    const std::string cases[] = {
        "not a settings file\n",
        "ludo-zorvi settings 1\ni\tkey\tnot-a-number\n",
        "ludo-zorvi settings 1\nx\tkey\t1\n",
        "ludo-zorvi settings 1\ns\tkey\tbad escape \\q\n",
        "ludo-zorvi settings 1\ni\tgood\t1\ns\tonly-two-fields\n",
        "",
    };
    for (const auto& content : cases) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        Log fresh;
        Settings settings(file, fresh);
        EXPECT_FALSE(settings.HasKey("good")) << content;
        EXPECT_FALSE(settings.HasKey("key")) << content;
        ASSERT_EQ(fresh.lines().size(), 1u) << content;
        EXPECT_NE(fresh.lines()[0].text.find("starting with none"), std::string::npos);
    }
    // A folder where the file should be cannot be read either.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);
    Log fresh;
    Settings settings(file, fresh);
    EXPECT_EQ(fresh.lines().size(), 1u);
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(fresh.lines().size(), 2u);
}

TEST_F(SettingsTest, OversizedKeysAndValuesAreRefused) {
    Settings settings({}, log);
    // Two sizes one past their limit and an empty key make three refusals, with one log line each.
    settings.SetString(std::string(Settings::kMaxKeyLength + 1, 'k'), "v");
    settings.SetString("big", std::string(Settings::kMaxValueLength + 1, 'v'));
    settings.SetInt("", 1);
    EXPECT_FALSE(settings.HasKey("big"));
    EXPECT_FALSE(settings.HasKey(""));
    EXPECT_EQ(log.lines().size(), 3u);
}

} // namespace
} // namespace engine
