// What the game reads from a picture's address and bytes before it fetches or keeps them, and
// the bounds of the App's downloaded pictures.
#include "platform/image/downloaded_pictures.h"
#include "platform/image/image_header.h"
#include "platform/web/web_url.h"
#include "tests/platform/address_cases.h"
#include "tests/support/picture_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace images;
using namespace web;
using testing_support::jpegHeader;
using testing_support::pngHeader;

// Covers the checks a picture from the web passes: its address, any redirect, the size in its
// header and its place in the store. The readers return either the result or a text saying why
// not, so the tables give the expected result or a piece of that reason. DownloadedPictures
// applies the header check itself when it is given bytes, then hands out a name by which the
// picture is found until newer ones push it out, by count or by total bytes.
TEST(ImageHeader, ReadsTheSizeOrSaysWhyNot) {
    std::string progressive = jpegHeader(30, 20);
    // The find lands on the FF of the baseline frame marker, so the byte after it is the marker's
    // code. Changing C0 to C2 makes the frame progressive while its layout, and so the place of
    // the size, stays the same.
    progressive[progressive.find("\xFF\xC0") + 1] = '\xC2';
    // A table segment (DHT, C4) before the frame is skipped, not read as the frame.
    std::string tablesFirst =
        "\xFF\xD8" + std::string("\xFF\xC4\0\x04\x01\x02", 6) + jpegHeader(7, 9).substr(2);
    std::string filled = jpegHeader(5, 6);
    // Position 2 is just after the opening FF D8. JPEG allows extra FF bytes before a marker, and
    // the reader has to step over them to reach its code.
    filled.insert(2, "\xFF\xFF");
    const struct {
        const char* why;
        std::string bytes;
        int width, height; // 0: refused
        const char* reason;
    } cases[] = {
        {"a PNG", pngHeader(200, 100), 200, 100, ""},
        {"a baseline JPEG", jpegHeader(64, 48), 64, 48, ""},
        {"a progressive JPEG", progressive, 30, 20, ""},
        {"tables before the frame", tablesFirst, 7, 9, ""},
        {"fill bytes before a marker", filled, 5, 6, ""},
        {"nothing", "", 0, 0, "neither a PNG nor a JPEG"},
        {"a GIF", "GIF89a\x01\0\x01\0", 0, 0, "neither a PNG nor a JPEG"},
        {"a PNG cut in its header", pngHeader(10, 10).substr(0, 20), 0, 0, "no valid header"},
        {"a PNG without IHDR first",
         [] {
             // In a PNG the signature takes 8 bytes and the first chunk's length 4, so the chunk's
             // type stands at bytes 12 to 15. Writing IDAT there leaves a file whose first chunk
             // is not the header.
             std::string bytes = pngHeader(10, 10);
             bytes.replace(12, 4, "IDAT");
             return bytes;
         }(),
         0, 0, "no valid header"},
        {"no pixels", pngHeader(0, 10), 0, 0, "no pixels"},
        {"too wide", pngHeader(4097, 10), 0, 0, "4097 x 10 pixels"},
        {"too tall a JPEG", jpegHeader(10, 5000), 0, 0, "10 x 5000 pixels"},
        {"a JPEG cut before its frame", jpegHeader(10, 10).substr(0, 12), 0, 0, "ends before"},
        {"a JPEG whose data starts before a frame", "\xFF\xD8\xFF\xDA\0\x02", 0, 0,
         "no frame header"},
        {"a JPEG segment shorter than its length field", std::string("\xFF\xD8\xFF\xE0\0\x01", 6),
         0, 0, "broken segment"},
        {"larger than the limit", pngHeader(10, 10, kMaxImageBytes + 1), 0, 0, "larger than"},
    };
    for (const auto& row : cases) {
        const auto read = readImageHeader(row.bytes);
        if (row.width) {
            const auto* header = std::get_if<ImageHeader>(&read);
            // The message after the assertion is built only when it fails, and then the variant
            // does hold the text, so reading it as a string does not throw for a good header.
            ASSERT_NE(header, nullptr) << row.why << ": " << std::get<std::string>(read);
            EXPECT_EQ(header->width, row.width) << row.why;
            EXPECT_EQ(header->height, row.height) << row.why;
        } else {
            const auto* reason = std::get_if<std::string>(&read);
            ASSERT_NE(reason, nullptr) << row.why;
            EXPECT_NE(reason->find(row.reason), std::string::npos) << row.why << ": " << *reason;
        }
    }
}

TEST(WebUrl, ReadsHttpAndHttpsAddressesOnly) {
    // Each address, and what it reads as (empty when refused, saying why).
    platform_tests::expectAddresses(
        {
            {"http://example.org/a.png", "http://example.org/a.png", ""},
            {"HTTPS://Example.ORG:443/a.png?size=200#top", "https://example.org/a.png?size=200",
             ""},
            {"http://127.0.0.1:8080", "http://127.0.0.1:8080/", ""},
            {"http://[::1]:9000/p?x=1", "http://[::1]:9000/p?x=1", ""},
            {"http://host?x", "http://host/?x", ""},
            {"ftp://example.org/a.png", "", "not ftp"},
            {"file:///etc/passwd", "", "not file"},
            {"javascript:alert(1)", "", "not absolute"},
            {"http://user@example.org/", "", "user credentials"},
            {"http:///a.png", "", "no host"},
            {"http://host:0/", "", "port"},
            {"http://host:65536/", "", "port"},
            {"http://host:8x/", "", "port"},
            {"http://host:/", "", "empty port"},
            {"http://[::1/", "", "unclosed"},
            {"http://[::1]x/", "", "after its IPv6"},
            {"http://[A]:8/", "", "not an IPv6 host"},
            {"http://[::1%eth0]/", "", "not an IPv6 host"},
            {"http://exa%6dple.org/", "", "characters no host name has"},
            {"http://a[b/", "", "characters no host name has"},
            {"http://host/a b.png", "", "spaces"},
            {"http://host/\n", "", "control"},
        },
        parseWebUrl);
    EXPECT_FALSE(std::holds_alternative<WebUrl>(
        parseWebUrl("http://host/" + std::string(kMaxUrlLength, 'a'))));
}

TEST(WebUrl, RedirectsResolveAgainstTheAddressTheyCameFrom) {
    // The base has a port of its own, a nested path and a query, so each part that a redirect
    // keeps or drops shows in the result.
    const WebUrl from = std::get<WebUrl>(parseWebUrl("https://pics.example:8443/u/7/me.png?s=1"));
    // "//cdn.example/x.png" keeps only the scheme, "/x.png" also the host and port 8443, and
    // "big.png" replaces just me.png and stays under /u/7/. The old query is not carried over in
    // any row. An empty target means refused.
    const struct {
        const char* location;
        const char* to;
    } cases[] = {
        {"https://cdn.example/x.png", "https://cdn.example/x.png"},
        {"//cdn.example/x.png", "https://cdn.example/x.png"},
        {"/x.png", "https://pics.example:8443/x.png"},
        {"big.png", "https://pics.example:8443/u/7/big.png"},
        {"ftp://cdn.example/x.png", ""},
        {"", ""},
    };
    for (const auto& row : cases) {
        const auto resolved = resolveRedirect(from, row.location);
        const auto* url = std::get_if<WebUrl>(&resolved);
        EXPECT_EQ(url ? url->text() : "", row.to) << row.location;
    }
}

TEST(DownloadedPictures, KeepOnlyPicturesAndTheNewestWithinTheirBounds) {
    DownloadedPictures pictures;
    const auto refused = pictures.keep("<html>");
    EXPECT_EQ(refused.picture, "");
    EXPECT_NE(refused.reason.find("neither a PNG nor a JPEG"), std::string::npos);
    const std::string first = pictures.keep(pngHeader(3, 2)).picture;
    EXPECT_TRUE(DownloadedPictures::isDownloaded(first));
    EXPECT_FALSE(DownloadedPictures::isDownloaded("avatar_3"));
    EXPECT_EQ(pictures.find(first)->bytes, pngHeader(3, 2));
    EXPECT_EQ(pictures.find(first)->header.width, 3);
    // Two pictures from one address get two names, and a search by address must give the newer
    // one.
    const std::string fromA = pictures.keep(pngHeader(1, 1), "http://a/1.png").picture;
    const std::string newerFromA = pictures.keep(pngHeader(2, 2), "http://a/1.png").picture;
    EXPECT_EQ(pictures.findSource("http://a/1.png")->picture, newerFromA);
    EXPECT_NE(fromA, newerFromA);
    // The picture named first was kept without an address, so an empty search text must not find
    // it.
    EXPECT_EQ(pictures.findSource(""), nullptr) << "bytes of no known address match none";
    std::string last;
    // As many additions as the store has places push out everything before them. The bytes are the
    // same each time, so this also relies on equal pictures each taking a place.
    for (std::size_t i = 0; i < DownloadedPictures::kMaxPictures; ++i)
        last = pictures.keep(pngHeader(1, 1)).picture;
    EXPECT_EQ(pictures.find(first), nullptr) << "the oldest goes past the count";
    EXPECT_NE(pictures.find(last), nullptr);

    // Files of the largest size, more of them than the bytes kept hold.
    DownloadedPictures large;
    std::vector<std::string> kept;
    for (int i = 0; i < 70; ++i)
        kept.push_back(large.keep(pngHeader(1, 1, kMaxImageBytes)).picture);
    // The division gives how many of the largest files fit. If it were 64, then of the 70 kept,
    // index 5 would be the newest one gone and index 6 the oldest still there. The 70 must stay
    // above this number, or the index below would wrap around.
    const std::size_t fit = DownloadedPictures::kMaxBytes / kMaxImageBytes;
    EXPECT_EQ(large.find(kept[kept.size() - fit - 1]), nullptr) << "the oldest goes past the bytes";
    EXPECT_NE(large.find(kept[kept.size() - fit]), nullptr);
    EXPECT_NE(large.find(kept.back()), nullptr);
}

} // namespace
