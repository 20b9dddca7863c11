#pragma once

#include "frontend/render/bounded_cache.h"
#include "frontend/render/sdl_handles.h"
#include "platform/image/downloaded_pictures.h"

#include <string>
#include <string_view>
#include <tuple>

namespace frontend {

// The game's pictures as textures of one renderer, painted at the pixel size they are drawn at
// (downloaded ones decoded at their own size and scaled when drawn) and kept for the next
// frames (a bounded number and amount of them).
class PictureTextures {
  public:
    static constexpr std::size_t kMaxTextures = 512;
    static constexpr std::size_t kMaxBytes = 256u << 20;

    explicit PictureTextures(SDL_Renderer* renderer) : renderer_(renderer) {}

    // `picture` at `width` x `height` pixels, or nullptr when it cannot be painted (an unknown
    // name, a size out of range, a download no longer kept in `downloaded` or that does not
    // decode); a failure is remembered like a texture.
    SDL_Texture* get(std::string_view picture, int width, int height,
                     const images::DownloadedPictures& downloaded);

  private:
    SDL_Texture* getDownloaded(std::string_view picture,
                               const images::DownloadedPictures& downloaded);

    using Key = std::tuple<std::string, int, int>;

    SDL_Renderer* renderer_;
    BoundedCache<Key, TexturePtr> cache_{kMaxTextures, kMaxBytes};
};

} // namespace frontend
