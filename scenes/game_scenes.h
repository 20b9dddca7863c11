#pragma once

#include "engine/app.h"

#include <string_view>

// The game's three scenes by name.
inline constexpr std::string_view kLoginScene = "LoginSplash";
inline constexpr std::string_view kMenuScene = "MenuScene";
inline constexpr std::string_view kGameScene = "GameScene";

// Registers the login, menu and match scenes with `app`.
void registerGameScenes(engine::App& app);
