/*
 * Splits an emoji's index into its pack, by division, and its place there, by remainder: 27 gives
 * pack 2, place 3, drawn by paintLoveEmoji.
 */
#include "frontend/art/emoji_art.h"

#include "frontend/art/emoji_packs.h"

#include <iterator>

namespace art {

void paintEmoji(Canvas& canvas, int index) {
    using Pack = void (*)(Canvas&, int);
    constexpr Pack kPacks[] = {paintClassicEmoji, paintAnimalEmoji,   paintLoveEmoji,
                               paintPartyEmoji,   paintAttitudeEmoji, paintFoodEmoji};
    static_assert(std::size(kPacks) * kEmojiPackSize == kEmojiCount);
    kPacks[index / kEmojiPackSize](canvas, index % kEmojiPackSize);
}

} // namespace art
