#pragma once

#include "engine/types.h"

#include <array>
#include <cstdint>

// Colours the pictures share, and small ways to vary them.
namespace art::palette {

using engine::Color;

// 0xRRGGBB.
constexpr Color hex(std::uint32_t rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
            alpha};
}

constexpr Color withAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}
// Towards black by `amount` (0 to 1).
constexpr Color darker(Color c, float amount) {
    const float k = 1 - amount;
    return {c.r * k, c.g * k, c.b * k, c.a};
}
// Towards white by `amount` (0 to 1).
constexpr Color lighter(Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}
constexpr Color grey(float level, float alpha = 1) {
    return {level, level, level, alpha};
}

inline constexpr Color kWhite = hex(0xffffff);
inline constexpr Color kGold = hex(0xffc629);
inline constexpr Color kGoldLight = hex(0xfff1a8);
inline constexpr Color kGoldDark = hex(0xc47a00);

// The seat colours the match tints pawns and dice pads with.
inline constexpr Color kRed = Color::rgb255(250, 12, 12);
inline constexpr Color kBlue = Color::rgb255(0, 86, 255);
inline constexpr Color kYellow = Color::rgb255(255, 163, 0);
inline constexpr Color kGreen = Color::rgb255(8, 174, 30);
// The board's corner colours slot by slot with the board unturned: slot 0 (bottom left)
// yellow, then clockwise green, red, blue.
inline constexpr std::array<Color, 4> kSlotColours = {kYellow, kGreen, kRed, kBlue};

} // namespace art::palette
