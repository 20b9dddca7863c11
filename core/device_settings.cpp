/*
 * Reads stored settings as integers with a fallback for a missing key; the switches are stored
 * inverted, so 0 means on.
 */
#include "core/device_settings.h"

#include "core/static_strings.h"

bool switchIsOn(const engine::Settings& settings, std::string_view key) {
    return settings.GetInt(key, 0) == 0;
}

int storedGamesPlayed(const engine::Settings& settings) {
    return settings.GetInt(StaticStrings::GamesPlayedKey, 1);
}

int storedGameRated(const engine::Settings& settings) {
    return settings.GetInt(StaticStrings::GameRatedKey, 0);
}
