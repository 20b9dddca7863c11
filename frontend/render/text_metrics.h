#pragma once

#include "engine/types.h"

#include <cstddef>
#include <string_view>

// How big texts are drawn, in design units, decided without the font so that drawing and
// hit-testing agree on every box.
namespace frontend {

// The letter height of a text whose element gives no size.
inline constexpr float kDefaultTextHeight = 30;
// Texts are never drawn smaller than this, so that they stay readable.
inline constexpr float kMinTextHeight = 14;
// A text may shrink to this share of its letter height to fit its box on one line.
inline constexpr float kShrinkLimit = 0.6f;
// Line distance over letter height, and the width of an average letter of the game's bold font.
inline constexpr float kLineSpacing = 1.2f;
inline constexpr float kAverageAdvance = 0.62f;
// The share of its element's width a text may fill.
inline constexpr float kTextFill = 0.9f;
// How far a text reaches when nothing around it has a width: the screen less a margin.
inline constexpr float kScreenTextWidth = 680;
// Space around a button's text when the button takes its size from the text.
inline constexpr float kPlatePadding = 0.8f;

// The letter height of a text on an element: from the element's height when it gives a size
// (smaller on a picture, which has a frame around the text), the default otherwise.
float textHeightFor(engine::Vec2 size, bool sized, bool onPicture);

// The box a text takes at letter height `height`, broken into lines at `wrapWidth`.
engine::Vec2 estimatedTextBox(std::string_view text, float height, float wrapWidth);

// The characters of UTF-8 text.
std::size_t codePointCount(std::string_view text);

} // namespace frontend
