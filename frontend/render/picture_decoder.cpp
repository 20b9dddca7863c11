#include "frontend/render/picture_decoder.h"

#include <SDL_image.h>

namespace frontend {

SurfacePtr decodePicture(std::string_view bytes) {
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source)
        return nullptr;
    // The source is closed by the decoder (the last argument).
    SurfacePtr decoded(IMG_Load_RW(source, 1));
    if (!decoded)
        return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

} // namespace frontend
