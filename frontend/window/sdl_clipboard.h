#pragma once

#include "platform/clipboard.h"

namespace frontend {

// The desktop's clipboard through SDL: needs SDL's video started (the game window).
class SdlClipboard : public Clipboard {
  private:
    std::optional<std::string> put(const std::string& text) override;
};

} // namespace frontend
