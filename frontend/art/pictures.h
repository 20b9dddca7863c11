#pragma once

#include "frontend/art/image.h"

#include "engine/types.h"

#include <optional>
#include <string_view>

// Every picture the game's scenes name, drawn by code: no picture files.
namespace art {

// The largest side a picture is painted at.
inline constexpr int kMaxSide = 4096;

// Whether `picture` is one the game draws.
bool knows(std::string_view picture);

// The size in design units of an element showing `picture` when the scene gives it none.
engine::Vec2 naturalSize(std::string_view picture);

// `picture` painted at `width` x `height` pixels (1 to kMaxSide each), or nothing for a name it
// does not know or a size out of range. Pictures that their element's colour tints (the pawns,
// the dice background) are painted in white and greys, so that the tint gives their colour.
std::optional<Image> paint(std::string_view picture, int width, int height);

} // namespace art
