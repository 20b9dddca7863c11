/*
 * Tells PNG from JPEG by the leading bytes and finds the pixel size without decoding the picture.
 * readImageHeader checks the file size, then hands the bytes to the reader for that signature.
 * Both readers finish in sized, which alone applies the side limits, and a refusal travels back as
 * the string in the variant.
 */
#include "platform/image/image_header.h"

#include <cstdint>

namespace images {

namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// The caller must have checked that at + count lies within the bytes, and count may be at most 4.
// The cast to an unsigned byte stops values from 0x80 up from smearing sign bits over the result;
// 0x01 0x00 gives 256.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

std::variant<ImageHeader, std::string> sized(ImageKind kind, std::uint32_t width,
                                             std::uint32_t height) {
    if (width == 0 || height == 0)
        return std::string("the picture claims to have no pixels");
    // Checked while still unsigned, so a claimed width of 0xFFFFFFFF is refused here instead of
    // turning negative in the cast to int. A side of exactly 4096 passes.
    if (width > kMaxImageSide || height > kMaxImageSide)
        return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, more than the " + std::to_string(kMaxImageSide) + " a side shown";
    return ImageHeader{kind, static_cast<int>(width), static_cast<int>(height)};
}

// Offsets count from the file's start: signature 0-7, chunk length 8-11, type 12-15, width 16-19,
// height 20-23, hence the 24 bytes required.
std::variant<ImageHeader, std::string> readPng(std::string_view bytes) {
    // The signature, then the IHDR chunk: its length (13), its type, width and height.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR" || bigEndian(bytes, 8, 4) != 13)
        return std::string("the PNG file has no valid header");
    return sized(ImageKind::Png, bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4));
}

// Start-of-frame markers: they carry the picture's size. C4 (Huffman tables), C8 (reserved) and
// CC (arithmetic conditioning) share the range but are not frames.
bool isFrameMarker(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: the restart markers, TEM.
bool standsAlone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

std::variant<ImageHeader, std::string> readJpeg(std::string_view bytes) {
    const std::string cut = "the JPEG file ends before its frame header";
    // Skips the start marker FF D8, which readImageHeader has already matched.
    std::size_t at = 2;
    while (true) {
        if (at >= bytes.size() || static_cast<std::uint8_t>(bytes[at]) != 0xFF)
            return at >= bytes.size() ? cut : "the JPEG file has a broken segment";
        // A marker may be preceded by any number of fill bytes.
        while (at < bytes.size() && static_cast<std::uint8_t>(bytes[at]) == 0xFF)
            ++at;
        if (at >= bytes.size())
            return cut;
        const auto marker = static_cast<std::uint8_t>(bytes[at++]);
        if (standsAlone(marker))
            continue;
        // End of image, start of scan, a second start of image or a stuffed zero: no frame header
        // can be looked for by segment lengths beyond these.
        if (marker == 0xD9 || marker == 0xDA || marker == 0xD8 || marker == 0x00)
            return std::string("the JPEG file has no frame header before its data");
        if (at + 2 > bytes.size())
            return cut;
        // The length counts its own two bytes, so anything below 2 is impossible.
        const std::uint32_t length = bigEndian(bytes, at, 2);
        if (length < 2)
            return std::string("the JPEG file has a broken segment");
        if (isFrameMarker(marker)) {
            // Length, precision, height, width.
            if (length < 7 || at + 7 > bytes.size())
                return cut;
            // Height is stored before width, so the later offset is passed first.
            return sized(ImageKind::Jpeg, bigEndian(bytes, at + 5, 2), bigEndian(bytes, at + 3, 2));
        }
        // Lands on the next marker: in a file starting FF D8 FF E0 00 10, at is 4 and the length
        // 16, so the walk goes on at 20. A jump past the end is caught at the top of the loop.
        at += length;
    }
}

} // namespace

std::variant<ImageHeader, std::string> readImageHeader(std::string_view bytes) {
    if (bytes.size() > kMaxImageBytes)
        return "the file is larger than " + std::to_string(kMaxImageBytes / 1024) + " KiB";
    if (bytes.substr(0, kPngSignature.size()) == kPngSignature)
        return readPng(bytes);
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xFF\xD8\xFF")
        return readJpeg(bytes);
    return std::string("the file is neither a PNG nor a JPEG picture");
}

} // namespace images
