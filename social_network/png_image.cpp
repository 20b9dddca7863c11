/*
 * Turns raw RGB pixels into the bytes of a PNG file, using zlib for the compression and the
 * checksums. encodePng puts a filter byte before each row, compresses the result and wraps it in
 * chunks, which appendChunk frames and appendBigEndian gives their numbers.
 */
#include "social_network/png_image.h"

#include <zlib.h>

#include <stdexcept>

namespace social_network {

namespace {

// PNG stores its numbers with the highest byte first, whatever the machine does: 200 becomes 00 00
// 00 C8.
void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// The length counts the data alone, while the checksum covers the type and the data. `type` must
// have at least four characters, as exactly four are read.
void appendChunk(std::string& out, const char* type, const std::string& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBigEndian(
        out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                              static_cast<uInt>(typed.size()))));
}

} // namespace

std::string encodePng(const RgbImage& image) {
    // The signs are tested first, since a negative side would turn into a huge size_t in the
    // product.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 3)
        throw std::invalid_argument("encodePng: the pixels do not match the size");
    // Each row starts with its filter type, 0: none.
    std::string raw;
    // As a size_t it also makes y * row below a size_t product. A picture 200 wide has rows of 600
    // bytes, 601 with the filter byte.
    const std::size_t row = std::size_t(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(image.pixels.data()) + y * row, row);
    }
    // packedSize goes in as the room available, here zlib's upper bound for this input, and comes
    // out as the bytes really written; hence the resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("encodePng: zlib could not compress the picture");
    packed.resize(packedSize);

    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(image.width));
    appendBigEndian(header, static_cast<std::uint32_t>(image.height));
    // The length 5 must be given: without it the string would end at the first zero byte, after
    // two bytes.
    header +=
        std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace social_network
