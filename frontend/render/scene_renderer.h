#pragma once

#include "frontend/render/picture_textures.h"
#include "frontend/render/scene_layout.h"
#include "frontend/render/text_painter.h"
#include "frontend/viewport.h"

#include "engine/app.h"

#include <SDL.h>

namespace frontend {

// Draws an App's scene onto an SDL renderer: the portrait design space fitted into the
// viewport with dark bars around it, every active element's picture and text where the tree
// puts it.
class SceneRenderer {
  public:
    // The colour of the bars around the design space.
    static constexpr SDL_Color kBars{14, 12, 28, 255};

    explicit SceneRenderer(SDL_Renderer* renderer);
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // One frame of `app`'s scene, the persistent elements over it. Changes nothing in the App.
    void draw(engine::App& app, const Viewport& viewport);

  private:
    void drawPicture(const Placed& placed, const Viewport& viewport,
                     const images::DownloadedPictures& downloaded, SDL_Color color);
    void drawText(const Placed& placed, const Viewport& viewport, Uint8 shade, Uint8 alpha);
    void drawFieldText(const Placed& placed, const Viewport& viewport, Uint8 alpha);

    SDL_Renderer* renderer_;
    PictureTextures pictures_;
    TextPainter texts_;
    bool fontWarned_ = false;
};

} // namespace frontend
