/*
 * Turns a picture's name and a pixel size into a finished image. Two constant tables tie names to
 * sizes and painters, one for single pictures and one for numbered families. The name check, the
 * size query and the painting all look names up through the same search, so they agree on what
 * exists. Painting then picks the extent in design units, sets up a canvas with it, runs the
 * entry's painter and hands back the pixels.
 */
#include "frontend/art/pictures.h"

#include "frontend/art/background_art.h"
#include "frontend/art/board_art.h"
#include "frontend/art/canvas.h"
#include "frontend/art/emoji_art.h"
#include "frontend/art/panel_art.h"
#include "frontend/art/piece_art.h"
#include "frontend/art/seat_art.h"

#include <charconv>
#include <string_view>

namespace art {

namespace {

// How a picture's design space meets the pixels asked for. A fixed picture is drawn in its
// design rectangle stretched onto them; a flexible one (panels, buttons, backgrounds) keeps its
// shorter side at the design's shorter side and grows along the other, so that corners and
// borders keep their shape at any proportions.
enum class Fit { Fixed, Flexible };

// `natural` is the size reported to callers, `design` the units the painter draws in, and they may
// differ: a pawn is 28 by 28 but drawn on a 100-unit square. For a flexible picture only the
// shorter side of `design` counts, so the window's 600 by 720 acts as 600.
struct Single {
    std::string_view name;
    Vec2 natural;
    Vec2 design;
    Fit fit;
    void (*paint)(Canvas&);
};

// Pictures numbered first..first + count - 1 after a common prefix: "dice_4", "emoji_17".
struct Family {
    std::string_view prefix;
    int first;
    int count;
    Vec2 natural;
    Vec2 design;
    Fit fit;
    void (*paint)(Canvas&, int);
};

constexpr Vec2 kSquare{100, 100};
constexpr Vec2 kScreen{720, 1280};

// Searched from the top and the first match wins, so names must be unique. A new single picture
// needs just a row here.
const Single kSingles[] = {
    {"board", {600, 600}, {600, 600}, Fit::Fixed, paintBoard},
    {"pawn", {28, 28}, kSquare, Fit::Fixed, paintPawn},
    {"pawn_double", {28, 28}, kSquare, Fit::Fixed, paintPawnDouble},
    {"pawn_highlight", {60, 60}, kSquare, Fit::Fixed, paintPawnHighlight},
    {"dice_background", {110, 110}, kSquare, Fit::Fixed, paintDiceBackground},
    {"dice_arrow", {84, 220}, {84, 220}, Fit::Fixed, paintDiceArrow},
    {"dice_shade", {84, 84}, kSquare, Fit::Fixed, paintDiceShade},
    {"timer_ring", {124, 124}, kSquare, Fit::Fixed, paintTimerRing},
    {"avatar_frame", {110, 110}, kSquare, Fit::Fixed, paintAvatarFrame},
    {"player_left", {110, 110}, kSquare, Fit::Fixed, paintPlayerLeft},
    {"crown", {64, 48}, {100, 75}, Fit::Fixed, paintCrown},
    {"home_lock", {56, 56}, kSquare, Fit::Fixed, paintHomeLock},
    {"chat_bubble", {200, 120}, {200, 120}, Fit::Flexible, paintChatBubble},
    {"window", {600, 840}, {600, 720}, Fit::Flexible, paintWindow},
    {"row_highlight", {540, 96}, {540, 96}, Fit::Flexible, paintRowHighlight},
    {"prize_first", {180, 70}, {180, 70}, Fit::Flexible, paintPrizeFirst},
    {"prize_second", {180, 70}, {180, 70}, Fit::Flexible, paintPrizeSecond},
    {"prize_box", {200, 90}, {200, 90}, Fit::Flexible, paintPrizeBox},
    {"button", {440, 100}, {440, 100}, Fit::Flexible, paintButton},
    {"input_field", {480, 72}, {480, 72}, Fit::Flexible, paintInputField},
    {"toggle", {160, 80}, {160, 80}, Fit::Flexible, paintToggle},
    {"toggle_selected", {176, 96}, {176, 96}, Fit::Flexible, paintToggleSelected},
    {"searching", {150, 150}, kSquare, Fit::Fixed, paintSearching},
    {"code_panel", {560, 240}, {560, 240}, Fit::Flexible, paintCodePanel},
    {"coin_counter", {200, 64}, {200, 64}, Fit::Flexible, paintCoinCounter},
    {"game_title", {600, 160}, {600, 160}, Fit::Flexible, paintGameTitle},
    {"login_background", kScreen, kScreen, Fit::Flexible, paintLoginBackground},
    {"splash_background", kScreen, kScreen, Fit::Flexible, paintSplashBackground},
    {"menu_background", kScreen, kScreen, Fit::Flexible, paintMenuBackground},
    {"tables_background", kScreen, kScreen, Fit::Flexible, paintTablesBackground},
    {"matchmaking_background", kScreen, kScreen, Fit::Flexible, paintMatchmakingBackground},
};

// The painter gets the number as written in the name, not an index from zero: "dice_1" passes 1
// and "avatar_0" passes 0.
const Family kFamilies[] = {
    {"dice_", 1, 6, {84, 84}, kSquare, Fit::Fixed, paintDiceFace},
    {"avatar_", 0, 4, {96, 96}, kSquare, Fit::Fixed, paintAvatar},
    {"badge_", 1, 4, {48, 48}, kSquare, Fit::Fixed, paintBadge},
    {"emoji_", 0, kEmojiCount, {64, 64}, kSquare, Fit::Fixed, paintEmoji},
};

// Exactly one of `single` and `numbered` is set, and `number` has a meaning only with the second.
// Painting relies on this when it tests `single` alone.
struct Found {
    Vec2 natural;
    Vec2 design;
    Fit fit;
    void (*single)(Canvas&) = nullptr;
    void (*numbered)(Canvas&, int) = nullptr;
    int number = 0;
};

// The number after `prefix` in `name`, written plainly (no sign, no leading zeros).
std::optional<int> numberAfter(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix))
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    // Refusing leading zeros gives each picture one name: "avatar_0" passes, "dice_04" does not.
    // With three characters at most the value cannot overflow an int.
    if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0'))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is not a digit and still reports success, so
    // "4x" would read as 4 without the check on `end`.
    if (error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<Found> find(std::string_view picture) {
    for (const Single& entry : kSingles)
        if (entry.name == picture)
            return Found{entry.natural, entry.design, entry.fit, entry.paint};
    for (const Family& family : kFamilies) {
        const std::optional<int> number = numberAfter(picture, family.prefix);
        // The upper bound is exclusive: with first 1 and count 6, "dice_6" is found while "dice_0"
        // and "dice_7" are not.
        if (number && *number >= family.first && *number < family.first + family.count)
            return Found{family.natural, family.design, family.fit, nullptr, family.paint, *number};
    }
    return std::nullopt;
}

// A fixed picture keeps its design extent and is stretched if the proportions differ. A flexible
// one scales by the shorter side: a button of design 440 by 100 asked for at 600 by 200 pixels
// gets 300 by 100 units. Both sizes must be at least 1, or the division fails; the caller checks
// that first.
Vec2 extentFor(const Found& found, int width, int height) {
    if (found.fit == Fit::Fixed)
        return found.design;
    const float shorter = std::min(found.design.x, found.design.y);
    const float pixels = static_cast<float>(std::min(width, height));
    return {shorter * static_cast<float>(width) / pixels,
            shorter * static_cast<float>(height) / pixels};
}

} // namespace

bool knows(std::string_view picture) {
    return find(picture).has_value();
}

// An unknown name gives a default Vec2, not an error; ask knows() to tell the cases apart.
engine::Vec2 naturalSize(std::string_view picture) {
    const std::optional<Found> found = find(picture);
    return found ? found->natural : engine::Vec2{};
}

std::optional<Image> paint(std::string_view picture, int width, int height) {
    // Sizes are checked before the lookup and before a canvas is made, so a bad request costs no
    // drawing. It gives the same empty result as an unknown name.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return std::nullopt;
    const std::optional<Found> found = find(picture);
    if (!found)
        return std::nullopt;
    Canvas canvas(width, height, extentFor(*found, width, height));
    if (found->single)
        found->single(canvas);
    else
        found->numbered(canvas, found->number);
    return canvas.take();
}

} // namespace art
