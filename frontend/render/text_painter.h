#pragma once

#include "frontend/render/bounded_cache.h"
#include "frontend/render/sdl_handles.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace frontend {

// A text drawn white with a dark outline, as a texture.
struct TextImage {
    TexturePtr texture;
    int width = 0;
    int height = 0;
};

// How a text meets the width it has.
enum class TextFit {
    Line,   // one line, as wide as it is (an input field shows its end)
    Wrap,   // broken into centred lines
    Shrink, // made smaller, down to kShrinkLimit, to stay on one line; then broken into lines
};

// Texts of one renderer in the game's font, kept for the next frames (bounded).
class TextPainter {
  public:
    static constexpr std::size_t kMaxTexts = 512;
    static constexpr std::size_t kMaxBytes = 64u << 20;
    static constexpr std::size_t kMaxFonts = 24;
    // Longer texts are cut: no screen of the game shows more.
    static constexpr std::size_t kMaxTextBytes = 512;

    // `font`: the font file; none draws no text.
    TextPainter(SDL_Renderer* renderer, std::optional<std::filesystem::path> font);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    bool hasFont() const { return font_.has_value(); }

    // `text` with letters `letterPixels` high, fitted into `widthPixels` as `fit` says; nullptr
    // when there is nothing to draw or it cannot be drawn.
    const TextImage* paint(std::string_view text, int letterPixels, int widthPixels, TextFit fit);

  private:
    using Key = std::tuple<std::string, int, int, TextFit>;

    TTF_Font* fontAt(int pixels);
    TextImage render(const std::string& text, int letterPixels, int widthPixels, TextFit fit);

    SDL_Renderer* renderer_;
    std::optional<std::filesystem::path> font_;
    bool ttfStarted_ = false;
    BoundedCache<int, FontPtr> fonts_{kMaxFonts, kMaxFonts};
    BoundedCache<Key, TextImage> texts_{kMaxTexts, kMaxBytes};
};

} // namespace frontend
