/*
 * Checks how device switches and counters are read back from the settings. Switches are stored
 * inverted: 0 or a missing key means on, and 1 means off. The fixture gives each test its own
 * empty settings, which the tests fill with SetInt and read through the functions under test.
 */
#include "core/device_settings.h"

#include "core/static_strings.h"

#include "engine/log.h"
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using S = StaticStrings;

constexpr std::string_view kSwitches[] = {S::SoundsKey,        S::VibrationsKey,
                                          S::NotificationsKey, S::FriendsRequestesKey,
                                          S::PrivateRoomKey,   S::VoiceChatRequest};

class DeviceSettingsTest : public ::testing::Test {
  protected:
    // Declared before settings, which is built with it.
    engine::Log log;
    engine::Settings settings{{}, log};
};

TEST_F(DeviceSettingsTest, FreshDeviceHasEverySwitchOnAndStartingCounters) {
    for (std::string_view key : kSwitches)
        EXPECT_TRUE(switchIsOn(settings, key)) << key;
    // The two counters have different fallbacks: 1 for games played, 0 for rated.
    EXPECT_EQ(storedGamesPlayed(settings), 1);
    EXPECT_EQ(storedGameRated(settings), 0);
}

TEST_F(DeviceSettingsTest, StoredOneSwitchesOffAndZeroSwitchesOn) {
    for (std::string_view key : kSwitches) {
        settings.SetInt(key, 1);
        EXPECT_FALSE(switchIsOn(settings, key)) << key;
        settings.SetInt(key, 0);
        EXPECT_TRUE(switchIsOn(settings, key)) << key;
    }
}

TEST_F(DeviceSettingsTest, SwitchesAreIndependent) {
    settings.SetInt(S::VibrationsKey, 1);
    for (std::string_view key : kSwitches)
        EXPECT_EQ(switchIsOn(settings, key), key != S::VibrationsKey) << key;
}

TEST_F(DeviceSettingsTest, StoredCountersAreReadBack) {
    settings.SetInt(S::GamesPlayedKey, 7);
    settings.SetInt(S::GameRatedKey, 1);
    EXPECT_EQ(storedGamesPlayed(settings), 7);
    EXPECT_EQ(storedGameRated(settings), 1);
}

} // namespace
