/*
 * Turns strings into outlined textures and keeps them for later frames. A request is first looked
 * up by its cut text, letter size, width and fit; on a miss the font is opened or reused at the
 * needed pixel size, the letters are rendered to a surface, outlined, and uploaded to the
 * renderer. Failures are cached like successes, as empty entries. The renderer is held as a bare
 * pointer and must outlive the painter.
 */
#include "frontend/render/text_painter.h"

#include "frontend/render/text_metrics.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// White, because the outline pass multiplies the letters by a colour modulation: white times the
// outline colour gives exactly that colour.
constexpr SDL_Color kLetters{255, 255, 255, 255};
constexpr SDL_Color kOutline{24, 20, 44, 255};
// Outline width over letter height: thick enough to read on any picture.
constexpr float kOutlineShare = 0.09f;
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 512;

// `text` cut to at most `limit` bytes without splitting a character.
std::string cut(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    // text[end] is the first byte dropped. While it is a continuation byte the cut lies inside a
    // character, so it moves back: with limit 512 and a three-byte character starting at 511, the
    // result is 511 bytes long.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

// The letters over a dark copy of them spread by `width` pixels in every direction.
SurfacePtr outlined(SDL_Surface* letters, int width) {
    SurfacePtr result(SDL_CreateRGBSurfaceWithFormat(
        0, letters->w + 2 * width, letters->h + 2 * width, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!result)
        return nullptr;
    SDL_FillRect(result.get(), nullptr, 0);
    SDL_SetSurfaceBlendMode(letters, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(letters, kOutline.r, kOutline.g, kOutline.b);
    // The extra half pixel rounds the brush: at width 2 the offset (2, 1), 2.24 away, is drawn,
    // while the corner (2, 2), 2.83 away, is skipped.
    const float reach = static_cast<float>(width) + 0.5f;
    for (int dy = -width; dy <= width; ++dy)
        for (int dx = -width; dx <= width; ++dx) {
            if (std::hypot(static_cast<float>(dx), static_cast<float>(dy)) > reach)
                continue;
            SDL_Rect at{width + dx, width + dy, letters->w, letters->h};
            SDL_BlitSurface(letters, nullptr, result.get(), &at);
        }
    // The modulation stays on the surface until reset; without this the top copy would come out
    // dark as well.
    SDL_SetSurfaceColorMod(letters, 255, 255, 255);
    SDL_Rect at{width, width, letters->w, letters->h};
    SDL_BlitSurface(letters, nullptr, result.get(), &at);
    return result;
}

} // namespace

TextPainter::TextPainter(SDL_Renderer* renderer, std::optional<std::filesystem::path> font)
    : renderer_(renderer), font_(std::move(font)) {
    if (font_) {
        ttfStarted_ = TTF_Init() == 0;
        if (!ttfStarted_)
            font_.reset();
    }
}

TextPainter::~TextPainter() {
    // Members are destroyed only after this body, so the fonts have to be released here, before
    // TTF_Quit shuts the library down.
    texts_.clear();
    fonts_.clear();
    if (ttfStarted_)
        TTF_Quit();
}

TTF_Font* TextPainter::fontAt(int pixels) {
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    if (FontPtr* found = fonts_.find(pixels))
        return found->get();
    FontPtr font(TTF_OpenFont(font_->c_str(), pixels));
    if (font)
        TTF_SetFontWrappedAlign(font.get(), TTF_WRAPPED_ALIGN_CENTER);
    // A font that failed to open is stored too, as null, so the file is not tried again while that
    // entry lasts. Each font counts as 1 towards the cache's limit.
    return fonts_.put(pixels, std::move(font), 1).get();
}

TextImage TextPainter::render(const std::string& text, int letterPixels, int widthPixels,
                              TextFit fit) {
    TTF_Font* font = fontAt(letterPixels);
    if (!font)
        return {};
    int pixels = letterPixels;
    if (fit == TextFit::Shrink) {
        const int smallest =
            static_cast<int>(std::lround(static_cast<float>(letterPixels) * kShrinkLimit));
        int width = 0;
        int height = 0;
        // From the size the width suggests down to the smallest, one pixel at a time: letter
        // widths do not scale exactly.
        if (TTF_SizeUTF8(font, text.c_str(), &width, &height) == 0 && width > widthPixels) {
            // A 40-pixel text 300 wide that has 240 to fill starts at 40 * 240 / 300 = 32 and may
            // go down to 24. Wrap is the outcome unless some size on the way fits.
            pixels = std::max(smallest, letterPixels * widthPixels / width);
            fit = TextFit::Wrap;
            for (; pixels >= smallest; --pixels) {
                font = fontAt(pixels);
                if (!font)
                    return {};
                if (TTF_SizeUTF8(font, text.c_str(), &width, &height) == 0 &&
                    width <= widthPixels) {
                    fit = TextFit::Line;
                    break;
                }
            }
            // When nothing fitted, the loop ends one below the smallest size; this brings it back
            // before the text is wrapped.
            pixels = std::max(pixels, smallest);
            font = fontAt(pixels);
            if (!font)
                return {};
        }
    }
    // A Shrink text that fitted at full size still has that fit here and takes the one-line
    // branch. The wrap width is at least 1, as SDL_ttf takes 0 to mean breaking at newlines only.
    SurfacePtr letters(fit == TextFit::Wrap ? TTF_RenderUTF8_Blended_Wrapped(
                                                  font, text.c_str(), kLetters,
                                                  static_cast<Uint32>(std::max(widthPixels, 1)))
                                            : TTF_RenderUTF8_Blended(font, text.c_str(), kLetters));
    if (!letters)
        return {};
    const int outline =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * kOutlineShare)));
    SurfacePtr drawn = outlined(letters.get(), outline);
    if (!drawn)
        return {};
    TextImage image;
    image.texture.reset(SDL_CreateTextureFromSurface(renderer_, drawn.get()));
    if (!image.texture)
        return {};
    SDL_SetTextureBlendMode(image.texture.get(), SDL_BLENDMODE_BLEND);
    // The size includes the outline on both sides: letters 100 wide with an outline of 4 give 108.
    image.width = drawn->w;
    image.height = drawn->h;
    return image;
}

const TextImage* TextPainter::paint(std::string_view text, int letterPixels, int widthPixels,
                                    TextFit fit) {
    if (!font_ || text.empty() || letterPixels <= 0)
        return nullptr;
    Key key{cut(text, kMaxTextBytes), letterPixels, widthPixels, fit};
    TextImage* image = texts_.find(key);
    if (!image) {
        TextImage made = render(std::get<0>(key), letterPixels, widthPixels, fit);
        // Four bytes a pixel, so 200 by 50 counts as 40,000. A failed render has size 0 and costs
        // nothing, but its entry spares the next frames another attempt.
        const auto bytes = static_cast<std::size_t>(made.width) * made.height * 4;
        image = &texts_.put(key, std::move(made), bytes);
    }
    return image->texture ? image : nullptr;
}

} // namespace frontend
