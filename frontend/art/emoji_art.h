#pragma once

#include "frontend/art/canvas.h"

// The emojis players send: six packs of twelve, each pack a theme.
namespace art {

inline constexpr int kEmojiPackSize = 12;
inline constexpr int kEmojiCount = 6 * kEmojiPackSize;

// Emoji `index` (0 to kEmojiCount - 1).
void paintEmoji(Canvas& canvas, int index);

} // namespace art
