#pragma once

#include "frontend/render/sdl_handles.h"

#include <string_view>

namespace frontend {

// A downloaded PNG or JPEG decoded with SDL2_image into RGBA pixels, or null when the bytes do
// not decode (a corrupt or cut file).
SurfacePtr decodePicture(std::string_view bytes);

} // namespace frontend
