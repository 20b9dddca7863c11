#pragma once

#include "frontend/render/affine.h"
#include "frontend/viewport.h"

#include <SDL.h>

// The triangles an element is drawn with, in its own frame (origin at its centre, y upwards)
// mapped to window pixels: so that every turn, scale and mirror of the tree applies alike.
namespace frontend {

struct FrameOnWindow {
    const Affine& frame;
    const Viewport& viewport;
    SDL_FPoint operator()(engine::Vec2 local) const;
};

// The rectangle from `low` to `high` (own units) showing the part `uvLow` to `uvHigh` of
// `texture` (nullptr: plain `color`), the texture's colours multiplied by `color`.
void drawQuad(SDL_Renderer* renderer, SDL_Texture* texture, const FrameOnWindow& place,
              engine::Vec2 low, engine::Vec2 high, SDL_FPoint uvLow, SDL_FPoint uvHigh,
              SDL_Color color);

// The share `fill` (0 to 1) of a `box`-sized picture swept clockwise from the top around its
// centre, as a clock's ring empties.
void drawRadial(SDL_Renderer* renderer, SDL_Texture* texture, const FrameOnWindow& place,
                engine::Vec2 box, float fill, SDL_Color color);

// A plain rounded rectangle: what a picture that cannot be painted shows.
void drawRoundedBox(SDL_Renderer* renderer, const FrameOnWindow& place, engine::Vec2 box,
                    SDL_Color color);

} // namespace frontend
