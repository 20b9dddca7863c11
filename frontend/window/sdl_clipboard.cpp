/*
 * Hands text to SDL's clipboard; an empty result means success, otherwise it holds SDL's reason
 * for failing.
 */
#include "frontend/window/sdl_clipboard.h"

#include <SDL.h>

namespace frontend {

std::optional<std::string> SdlClipboard::put(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0)
        return "the desktop's clipboard refused it (" + std::string(SDL_GetError()) + ")";
    return std::nullopt;
}

} // namespace frontend
