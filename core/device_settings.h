#pragma once

#include "engine/settings.h"

#include <string_view>

// The device's stored settings as the game reads them, with their defaults for a fresh device.

// The six switches (sounds, vibrations, notifications, friend requests, private-room requests,
// voice chat) store 1 when the player turned the feature off; 0 or no value means on.
bool switchIsOn(const engine::Settings& settings, std::string_view key);

// Matches left for the menu, counted from 1 on a fresh device.
int storedGamesPlayed(const engine::Settings& settings);

// 1 once the player has pressed the rating button, else 0.
int storedGameRated(const engine::Settings& settings);
