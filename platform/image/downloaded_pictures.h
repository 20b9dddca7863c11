#pragma once

#include "platform/image/image_header.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace images {

// The pictures downloaded in one App (one per App, `App::single`), each under a picture name
// of its own that the scene's elements hold and the front-end decodes and draws. Only bytes
// whose header was read as a picture are kept. Bounded: past either limit the oldest go, and an
// element still naming one draws as a picture that cannot be painted. Main thread only.
class DownloadedPictures {
  public:
    static constexpr std::size_t kMaxPictures = 640;
    static constexpr std::size_t kMaxBytes = 64u << 20;

    struct Entry {
        std::string picture;
        std::string bytes;
        ImageHeader header;
        std::string source; // the address they came from, when known
    };

    // The picture name `bytes` are now drawn under, or empty and why they are not kept (their
    // header does not read as a shown PNG or JPEG).
    struct Kept {
        std::string picture;
        std::string reason;
    };
    Kept keep(std::string bytes, std::string source = {});
    const Entry* find(std::string_view picture) const;
    // The newest kept picture that came from `source`; none for an empty one.
    const Entry* findSource(std::string_view source) const;

    // Whether `picture` is the name of a downloaded picture, kept or not.
    static bool isDownloaded(std::string_view picture);

  private:
    std::deque<Entry> entries_;
    std::size_t bytes_ = 0;
    unsigned long long added_ = 0;
};

} // namespace images
