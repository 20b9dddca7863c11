/*
 * Sizes texts by arithmetic alone: the letter height from the element's height, and the box from
 * the character count times an average advance, so no font need be loaded.
 */
#include "frontend/render/text_metrics.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// Share of a sized element's height its letters take: on a button or panel picture, and bare.
constexpr float kOnPictureShare = 0.38f;
constexpr float kBareShare = 0.55f;
constexpr float kMaxOnPicture = 46;
constexpr float kMaxBare = 40;

} // namespace

float textHeightFor(engine::Vec2 size, bool sized, bool onPicture) {
    if (!sized)
        return kDefaultTextHeight;
    const float height = size.y * (onPicture ? kOnPictureShare : kBareShare);
    return std::clamp(height, kMinTextHeight, onPicture ? kMaxOnPicture : kMaxBare);
}

engine::Vec2 estimatedTextBox(std::string_view text, float height, float wrapWidth) {
    const float oneLine = static_cast<float>(codePointCount(text)) * kAverageAdvance * height;
    if (oneLine <= 0)
        return {};
    // One letter height is the floor, which keeps the divisor positive. Ten characters at height
    // 30 run 186 wide; wrapped at 100 that makes 2 lines, a box of 100 by 72.
    const float width = std::max(wrapWidth, height);
    const float lines = std::ceil(oneLine / width);
    return {std::min(oneLine, width), lines * kLineSpacing * height};
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so a two-byte letter counts once.
std::size_t codePointCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

} // namespace frontend
