/*
 * Holds encoded pictures in a deque ordered by age, with `bytes_` as their running total: keeping
 * appends at the back and evicts from the front, and lookups scan the entries by name or by
 * source.
 */
#include "platform/image/downloaded_pictures.h"

#include <algorithm>

namespace images {

namespace {

// No painted picture's name has this form.
constexpr std::string_view kPrefix = "download:";

} // namespace

DownloadedPictures::Kept DownloadedPictures::keep(std::string bytes, std::string source) {
    const auto header = readImageHeader(bytes);
    if (const auto* refused = std::get_if<std::string>(&header))
        return {"", *refused};
    // Both limits count the newcomer, so with 640 pictures kept one is dropped first. Pointers
    // handed out by the lookups stay valid until their own entry goes here.
    while (!entries_.empty() &&
           (entries_.size() >= kMaxPictures || bytes_ + bytes.size() > kMaxBytes)) {
        bytes_ -= entries_.front().bytes.size();
        entries_.pop_front();
    }
    // The counter never goes back, so a dropped name such as "download:1" is not given to another
    // picture.
    std::string picture = std::string(kPrefix) + std::to_string(++added_);
    // Must precede the move below, which takes the contents of `bytes`.
    bytes_ += bytes.size();
    entries_.push_back(
        {picture, std::move(bytes), std::get<ImageHeader>(header), std::move(source)});
    return {picture, ""};
}

const DownloadedPictures::Entry* DownloadedPictures::find(std::string_view picture) const {
    if (!isDownloaded(picture))
        return nullptr;
    const auto found =
        std::find_if(entries_.begin(), entries_.end(),
                     [picture](const Entry& entry) { return entry.picture == picture; });
    return found == entries_.end() ? nullptr : &*found;
}

const DownloadedPictures::Entry* DownloadedPictures::findSource(std::string_view source) const {
    if (source.empty())
        return nullptr;
    // Searched from the back so the newest wins when one source was kept twice.
    const auto found =
        std::find_if(entries_.rbegin(), entries_.rend(),
                     [source](const Entry& entry) { return entry.source == source; });
    return found == entries_.rend() ? nullptr : &*found;
}

bool DownloadedPictures::isDownloaded(std::string_view picture) {
    return picture.substr(0, kPrefix.size()) == kPrefix;
}

} // namespace images
