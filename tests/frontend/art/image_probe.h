#pragma once

#include "frontend/art/image.h"

#include "engine/types.h"

#include <array>
#include <cstdint>

// Reading pixels of painted pictures in tests.
namespace art_probe {

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
};

inline Pixel at(const art::Image& image, int x, int y) {
    const std::uint8_t* p =
        &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                     static_cast<std::size_t>(x)) *
                    4];
    return {p[0], p[1], p[2], p[3]};
}

// The pixel under a design point of a picture whose design rectangle is `extent` units, origin
// at its middle, y upwards.
inline Pixel atDesign(const art::Image& image, engine::Vec2 extent, engine::Vec2 point) {
    const int x = static_cast<int>((point.x / extent.x + 0.5f) * static_cast<float>(image.width));
    const int y = static_cast<int>((0.5f - point.y / extent.y) * static_cast<float>(image.height));
    return at(image, x, y);
}

inline int distance2(Pixel p, engine::Color c) {
    const auto d = [](int channel, float value) {
        const int e = channel - static_cast<int>(value * 255.0f + 0.5f);
        return e * e;
    };
    return d(p.r, c.r) + d(p.g, c.g) + d(p.b, c.b);
}

// Which of `colours` the pixel is closest to.
template <std::size_t N> std::size_t nearest(Pixel p, const std::array<engine::Color, N>& colours) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < N; ++i)
        if (distance2(p, colours[i]) < distance2(p, colours[best]))
            best = i;
    return best;
}

} // namespace art_probe
