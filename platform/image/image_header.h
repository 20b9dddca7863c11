#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace images {

// A downloaded file is taken as a picture only within these bounds: the bytes that may come
// over the network, and the pixels a decoder may be asked to make of them (a small file can
// claim a huge picture).
inline constexpr std::size_t kMaxImageBytes = 1u << 20;
inline constexpr int kMaxImageSide = 4096;

enum class ImageKind { Png, Jpeg };

struct ImageHeader {
    ImageKind kind;
    int width;
    int height;
};

// What `bytes` hold, read from their header alone (PNG's IHDR, JPEG's frame header), or why
// they are not a picture the game shows: neither PNG nor JPEG, cut short, too large.
std::variant<ImageHeader, std::string> readImageHeader(std::string_view bytes);

} // namespace images
