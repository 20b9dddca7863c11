#pragma once

#include "frontend/art/image.h"
#include "frontend/viewport.h"

#include "engine/app.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

// One frame of a scene drawn by SDL's software renderer into memory: no display needed.
namespace frontend {

// The largest side of a frame drawn in memory.
inline constexpr int kMaxFrameSide = 8192;

// `app`'s scene as the window of `viewport` would show it, or what kept it from being drawn.
std::variant<art::Image, std::string> renderFrame(engine::App& app, const Viewport& viewport);

// That frame saved as a PNG file at `path`; what went wrong, or nothing.
std::optional<std::string> renderScreenshot(engine::App& app, const Viewport& viewport,
                                            const std::filesystem::path& path);

} // namespace frontend
