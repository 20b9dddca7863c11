#pragma once

#include "engine/types.h"

#include <algorithm>

// How the portrait design space (kDesignWidth x kDesignHeight units, origin at the centre, y
// upwards) sits in a window of pixels (origin top left, y downwards): scaled to fit, aspect
// kept, centred with bars on the longer side.
namespace frontend {

inline constexpr float kDesignWidth = 720;
inline constexpr float kDesignHeight = 1280;

struct Viewport {
    int windowWidth = 360;
    int windowHeight = 640;

    // Pixels per design unit.
    float scale() const {
        return std::min(static_cast<float>(windowWidth) / kDesignWidth,
                        static_cast<float>(windowHeight) / kDesignHeight);
    }
    // A design point in window pixels.
    engine::Vec2 toWindow(engine::Vec2 design) const {
        return {static_cast<float>(windowWidth) / 2 + design.x * scale(),
                static_cast<float>(windowHeight) / 2 - design.y * scale()};
    }
    // A window pixel in design units.
    engine::Vec2 toDesign(engine::Vec2 pixel) const {
        return {(pixel.x - static_cast<float>(windowWidth) / 2) / scale(),
                (static_cast<float>(windowHeight) / 2 - pixel.y) / scale()};
    }
};

} // namespace frontend
