#pragma once

#include "engine/app.h"
#include "engine/world.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game brought to a chosen screen for a picture of it, played there the way a person would.
namespace showcase {

// The states a screenshot can show, by scene ("LoginSplash": "login", "signin", "register";
// "MenuScene": "menu", "tables", "configuration", "matchmaking", "name", "code", "friends",
// "invitation"; "GameScene": "match", "results", "lock-notice", "turn-pass", "exit",
// "player-card", "friend-request", "match-menu"). The first of each list is the scene's
// default. Empty for a scene that is not the game's.
const std::vector<std::string>& statesOf(std::string_view scene);

// Brings `app` — given its services (embedded, on a fresh data folder) and the game's scenes,
// living on `world`, with no scene loaded yet — to `state` of `scene`, on virtual time, the way
// a person would (guest sign-in, buttons by element name, MatchAutoplay for the dice and
// pawns). Deterministic for a seeded App. Returns what went wrong, or nothing once the state is
// on screen.
std::optional<std::string> reach(engine::World& world, engine::App& app, std::string_view scene,
                                 std::string_view state);

} // namespace showcase
