#pragma once

#include "social_network/png_image.h"

#include <string_view>

namespace social_network {

inline constexpr int kProfilePictureSide = 200;

// The picture a new account starts with: a symmetric five-by-five pattern in a colour, both
// drawn from the name, so that people tell each other apart at a glance and a name always
// gets the same picture.
RgbImage drawProfilePicture(std::string_view name);

} // namespace social_network
