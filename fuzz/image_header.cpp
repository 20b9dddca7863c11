// A downloaded file's header: any bytes are refused, saying why, or read as a PNG or JPEG whose
// size is within what the game decodes, of the kind its signature says.
#include "platform/image/image_header.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    const auto read = images::readImageHeader(bytes);
    if (const auto* refusal = std::get_if<std::string>(&read)) {
        fuzz::check(!refusal->empty(), "a refused file is told why", bytes.substr(0, 64));
        return 0;
    }
    const images::ImageHeader header = std::get<images::ImageHeader>(read);
    fuzz::check(header.width >= 1 && header.width <= images::kMaxImageSide && header.height >= 1 &&
                    header.height <= images::kMaxImageSide,
                "a picture's size is within the decoded bounds", bytes.substr(0, 64));
    const bool png = bytes.substr(0, 4) == "\x89PNG";
    fuzz::check(png == (header.kind == images::ImageKind::Png), "the kind is the signature's",
                bytes.substr(0, 64));
    fuzz::check(size <= images::kMaxImageBytes, "a file over the limit is refused");
    return 0;
}
