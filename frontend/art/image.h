#pragma once

#include <cstdint>
#include <vector>

namespace art {

// A picture in memory: width x height pixels of 4 bytes each (red, green, blue, alpha; straight
// alpha), rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

} // namespace art
