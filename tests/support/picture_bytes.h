#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace testing_support {

// The first bytes of a PNG file of `width` x `height` pixels: the signature and the IHDR chunk
// (its checksum not computed), then filler. What the game checks before it keeps a download;
// not a file a decoder reads.
inline std::string pngHeader(unsigned width, unsigned height, std::size_t size = 64) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (unsigned value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
    bytes += std::string("\x08\x06\0\0\0", 5);
    bytes.resize(std::max(size, bytes.size()), '\0');
    return bytes;
}

// The first bytes of a baseline JPEG of `width` x `height` pixels: SOI, an APP0 segment, the
// frame header.
inline std::string jpegHeader(unsigned width, unsigned height) {
    std::string bytes = "\xFF\xD8";
    bytes += std::string("\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);
    bytes += std::string("\xFF\xC0\0\x11\x08", 5);
    for (unsigned value : {height, width}) {
        bytes += static_cast<char>((value >> 8) & 0xFF);
        bytes += static_cast<char>(value & 0xFF);
    }
    bytes += std::string("\x03\x01\x22\0\x02\x11\x01\x03\x11\x01", 10);
    return bytes;
}

} // namespace testing_support
