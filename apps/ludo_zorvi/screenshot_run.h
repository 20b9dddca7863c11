#pragma once

#include "client_flags.h"

#include <cstdint>
#include <optional>

// Draws the screen `request` names into its PNG file: a new guest on services of its own, in a
// temporary folder, brought there by playing. The exit status: 0 when the file is written, 1
// when the screen could not be reached or drawn, 2 for a scene or state the game does not have.
int takeScreenshot(const ScreenshotRequest& request, std::optional<std::uint64_t> seed, bool log);
