#include "social_network/png_image.h"
#include "social_network/profile_picture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace social_network {
namespace {

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Reads the chunks back, checking each CRC, and inflates the pixel rows.
std::string pixelRows(const std::string& png, int& width, int& height) {
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string idat;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = bigEndian(png, at);
        const std::string typed = png.substr(at + 4, 4 + length);
        EXPECT_EQ(bigEndian(png, at + 8 + length),
                  crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size())));
        if (typed.substr(0, 4) == "IHDR") {
            width = int(bigEndian(typed, 4));
            height = int(bigEndian(typed, 8));
        } else if (typed.substr(0, 4) == "IDAT") {
            idat += typed.substr(4);
        }
        at += 12 + length;
    }
    std::string raw(std::size_t(width) * height * 3 + height, '\0');
    uLongf size = uLongf(raw.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                         reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size())),
              Z_OK);
    return raw;
}

TEST(PngImageTest, EncodesPixelsThatReadBack) {
    const RgbImage image{2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7}};
    int width = 0;
    int height = 0;
    const std::string raw = pixelRows(encodePng(image), width, height);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(raw, std::string("\0\xff\0\0\0\xff\0\0\0\0\xff\x09\x08\x07", 14));
}

TEST(PngImageTest, ProfilePicturesDifferByNameAndStayTheSame) {
    EXPECT_EQ(drawProfilePicture("Ada").pixels, drawProfilePicture("Ada").pixels);
    EXPECT_NE(drawProfilePicture("Ada").pixels, drawProfilePicture("Bob").pixels);
    int width = 0;
    int height = 0;
    pixelRows(encodePng(drawProfilePicture("Ada")), width, height);
    EXPECT_EQ(width, kProfilePictureSide);
    EXPECT_EQ(height, kProfilePictureSide);
}

} // namespace
} // namespace social_network
