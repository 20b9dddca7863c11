/*
 * Draws an account's starting picture from a hash of its name, with no randomness or stored state.
 * The low 15 bits of the hash choose the filled cells and the bits from 40 up choose the colour,
 * so changing nameHash or the bit positions changes the picture drawn for a name.
 */
#include "social_network/profile_picture.h"

#include <array>
#include <cstdint>

namespace social_network {

namespace {

constexpr int kCells = 5;
constexpr int kMargin = 20;
// With a side of 200 this is (200 - 40) / 5 = 32 pixels, so the cells span 20 to 179 and leave
// equal margins.
constexpr int kCell = (kProfilePictureSide - 2 * kMargin) / kCells;

// FNV-1a: stable across builds and machines, unlike std::hash.
std::uint64_t nameHash(std::string_view name) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : name) {
        // The cast keeps bytes above 0x7f from being sign-extended, which would make the hash
        // depend on whether char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

RgbImage drawProfilePicture(std::string_view name) {
    const std::uint64_t hash = nameHash(name);
    // A saturated colour for the pattern on a light background.
    const std::array<std::uint8_t, 3> ink{std::uint8_t(40 + (hash >> 40) % 160),
                                          std::uint8_t(40 + (hash >> 48) % 160),
                                          std::uint8_t(40 + (hash >> 56) % 160)};
    // Each ink channel lies between 40 and 199, so the pattern stays darker than this background.
    const std::array<std::uint8_t, 3> paper{240, 240, 240};
    RgbImage image{
        kProfilePictureSide, kProfilePictureSide,
        std::vector<std::uint8_t>(std::size_t(kProfilePictureSide) * kProfilePictureSide * 3)};
    for (int y = 0; y < kProfilePictureSide; ++y) {
        for (int x = 0; x < kProfilePictureSide; ++x) {
            const int cx = (x - kMargin) / kCell;
            const int cy = (y - kMargin) / kCell;
            bool filled = false;
            // The margin tests are needed because division rounds towards zero: x = 10 gives -10 /
            // 32 = 0 and would pass for the first cell. On the far side x = 180 gives cell 5,
            // which is out of range.
            if (x >= kMargin && y >= kMargin && cx < kCells && cy < kCells) {
                // The left three columns come from the hash; the right two mirror them.
                const int column = cx < 3 ? cx : kCells - 1 - cx;
                // Three bits per row, bits 0 to 14. At x = 150, y = 60 the cell is column 4 of row
                // 1; it mirrors column 0 and so reads bit 3.
                filled = (hash >> (cy * 3 + column)) & 1;
            }
            const auto& colour = filled ? ink : paper;
            const std::size_t at = (std::size_t(y) * kProfilePictureSide + x) * 3;
            for (int c = 0; c < 3; ++c)
                image.pixels[at + c] = colour[c];
        }
    }
    return image;
}

} // namespace social_network
