/*
 * Supplies textures by picture name, going to the cache first and making a texture only when the
 * key is new. Painted pictures are keyed by name and pixel size and go through art::paint and
 * upload; downloaded ones are keyed by name alone and go through decodePicture. The cache owns the
 * textures, so callers only borrow the pointer they get.
 */
#include "frontend/render/picture_textures.h"

#include "frontend/art/pictures.h"
#include "frontend/render/picture_decoder.h"

namespace frontend {

namespace {

TexturePtr upload(SDL_Renderer* renderer, const art::Image& image) {
    TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         image.width, image.height));
    if (!texture)
        return nullptr;
    if (SDL_UpdateTexture(texture.get(), nullptr, image.rgba.data(), image.width * 4) != 0)
        return nullptr;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return texture;
}

} // namespace

SDL_Texture* PictureTextures::get(std::string_view picture, int width, int height,
                                  const images::DownloadedPictures& downloaded) {
    if (images::DownloadedPictures::isDownloaded(picture))
        return getDownloaded(picture, downloaded);
    Key key{std::string(picture), width, height};
    // A found entry may hold a null texture: that is a remembered failure, returned without
    // painting again.
    if (TexturePtr* found = cache_.find(key))
        return found->get();
    TexturePtr texture;
    if (const auto image = art::paint(picture, width, height))
        texture = upload(renderer_, *image);
    // Worked out before the texture is moved into the cache. At 4 bytes a pixel, 64 x 64 counts as
    // 16384 bytes; a failure counts as 0.
    const std::size_t bytes = texture ? static_cast<std::size_t>(width) * height * 4 : 0;
    return cache_.put(key, std::move(texture), bytes).get();
}

// A download's name is never given to other bytes, so one texture serves every size.
SDL_Texture* PictureTextures::getDownloaded(std::string_view picture,
                                            const images::DownloadedPictures& downloaded) {
    // Size 0 x 0 stands for any size; it cannot clash with a painted picture, since get sends
    // downloaded names only here.
    Key key{std::string(picture), 0, 0};
    if (TexturePtr* found = cache_.find(key))
        return found->get();
    TexturePtr texture;
    SurfacePtr surface;
    if (const images::DownloadedPictures::Entry* entry = downloaded.find(picture))
        surface = decodePicture(entry->bytes);
    if (surface)
        texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (texture)
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    const std::size_t bytes =
        texture ? static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4
                : 0;
    return cache_.put(key, std::move(texture), bytes).get();
}

} // namespace frontend
