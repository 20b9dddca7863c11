/*
 * Draws a scene into an SDL surface in memory and hands it out as raw pixels or as a PNG file.
 * Both public functions go through drawOnSurface, which yields either the finished surface or a
 * message, and pass such a message on unchanged. Each call builds its own surface, renderer and
 * SceneRenderer, so no textures are kept from one call to the next.
 */
#include "frontend/render/screenshot.h"

#include "frontend/render/scene_renderer.h"
#include "frontend/render/sdl_handles.h"

#include <SDL_image.h>

#include <cstring>

namespace frontend {

namespace {

std::variant<SurfacePtr, std::string> drawOnSurface(engine::App& app, const Viewport& viewport) {
    if (viewport.windowWidth < 1 || viewport.windowHeight < 1 ||
        viewport.windowWidth > kMaxFrameSide || viewport.windowHeight > kMaxFrameSide)
        return "a frame of " + std::to_string(viewport.windowWidth) + " x " +
               std::to_string(viewport.windowHeight) +
               " pixels cannot be drawn; each side must be 1 to " + std::to_string(kMaxFrameSide);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(
        0, viewport.windowWidth, viewport.windowHeight, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface)
        return std::string("no memory for the frame (") + SDL_GetError() + ")";
    {
        // The inner scope ends the renderer before the surface it draws on is handed out. Within
        // it, `scene` is declared after `renderer` and so is destroyed first, while the renderer
        // its textures belong to still exists.
        RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
        if (!renderer)
            return std::string("the software renderer did not start (") + SDL_GetError() + ")";
        SceneRenderer scene(renderer.get());
        scene.draw(app, viewport);
        // SDL may hold drawing commands back in a batch; flushing puts them into the surface's
        // pixels.
        SDL_RenderFlush(renderer.get());
    }
    return surface;
}

} // namespace

std::variant<art::Image, std::string> renderFrame(engine::App& app, const Viewport& viewport) {
    auto drawn = drawOnSurface(app, viewport);
    if (auto* problem = std::get_if<std::string>(&drawn))
        return *problem;
    SDL_Surface* surface = std::get<SurfacePtr>(drawn).get();
    art::Image image;
    image.width = surface->w;
    image.height = surface->h;
    image.rgba.resize(static_cast<std::size_t>(surface->w) * surface->h * 4);
    SDL_LockSurface(surface);
    // Copied row by row because a surface row may be padded. At a width of 3 a row holds 12 bytes;
    // with a pitch of 16, row 2 starts at byte 32 of the surface but at byte 24 of the image.
    for (int row = 0; row < surface->h; ++row)
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(row) * surface->w * 4,
                    static_cast<const Uint8*>(surface->pixels) +
                        static_cast<std::size_t>(row) * surface->pitch,
                    static_cast<std::size_t>(surface->w) * 4);
    SDL_UnlockSurface(surface);
    return image;
}

std::optional<std::string> renderScreenshot(engine::App& app, const Viewport& viewport,
                                            const std::filesystem::path& path) {
    auto drawn = drawOnSurface(app, viewport);
    if (auto* problem = std::get_if<std::string>(&drawn))
        return *problem;
    if (IMG_SavePNG(std::get<SurfacePtr>(drawn).get(), path.c_str()) != 0)
        return "the picture could not be written to " + path.string() + " (" + SDL_GetError() + ")";
    return std::nullopt;
}

} // namespace frontend
