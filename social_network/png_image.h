#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace social_network {

// An 8-bit RGB picture, rows top to bottom.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 3
};

// The picture as a PNG file (one IDAT, no filtering), ready to serve as image/png.
std::string encodePng(const RgbImage& image);

} // namespace social_network
