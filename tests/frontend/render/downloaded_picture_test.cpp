// Downloaded pictures in the window: decoded with SDL2_image and drawn where the element is;
// bytes that do not decode draw as a picture that cannot be painted.
#include "frontend/render/picture_decoder.h"
#include "frontend/render/scene_layout.h"
#include "frontend/render/screenshot.h"

#include "platform/image/downloaded_pictures.h"
#include "tests/support/picture_bytes.h"
#include "tests/support/temp_dir.h"

#include "engine/app.h"
#include "engine/world.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// A real PNG file of `width` x `height` pixels of one colour, written by SDL2_image.
std::string pngFile(int width, int height, SDL_Color colour) {
    // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order.
    frontend::SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(surface.get(), nullptr,
                 SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a));
    // The file is read into the returned string before dir goes out of scope, so nothing depends
    // on the folder afterwards.
    testing_support::TempDir dir;
    const auto path = dir.path() / "picture.png";
    EXPECT_EQ(IMG_SavePNG(surface.get(), path.c_str()), 0) << IMG_GetError();
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::uint8_t* pixel(const art::Image& image, int x, int y) {
    // The offset counts whole rows, then columns, times four bytes. There is no range check, so x
    // and y must lie inside the image, and the pointer is good only while the image keeps its
    // buffer.
    return image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
}

TEST(DownloadedPicture, APngDecodesAndACorruptFileDoesNot) {
    // Width and height differ so that swapping them would show.
    const std::string png = pngFile(6, 4, {0, 200, 0, 255});
    const frontend::SurfacePtr decoded = frontend::decodePicture(png);
    ASSERT_TRUE(decoded) << IMG_GetError();
    EXPECT_EQ(decoded->w, 6);
    EXPECT_EQ(decoded->h, 4);
    // The byte read below relies on this format: with R, G, B, A in memory, index 1 is the green
    // of the first pixel.
    EXPECT_EQ(decoded->format->format, SDL_PIXELFORMAT_RGBA32);
    const auto* first = static_cast<const std::uint8_t*>(decoded->pixels);
    EXPECT_EQ(first[1], 200);

    // A header that passes the checks over data that is no picture, and a file cut short.
    EXPECT_FALSE(frontend::decodePicture(testing_support::pngHeader(6, 4, 200)));
    // Half the file still starts with a valid header, so the decoder has to notice the missing
    // data itself.
    EXPECT_FALSE(frontend::decodePicture(png.substr(0, png.size() / 2)));
    EXPECT_FALSE(frontend::decodePicture(""));
}

TEST(DownloadedPicture, IsDrawnScaledToItsElementOrAsABoxWhenItDoesNotDecode) {
    engine::World world;
    engine::App& app = world.addApp({.name = "pictures", .seed = 1});
    engine::App::Scope scope(app);
    auto& pictures = app.single<images::DownloadedPictures>();
    const std::string shown = pictures.keep(pngFile(8, 8, {0, 200, 0, 255})).picture;
    const std::string broken = pictures.keep(testing_support::pngHeader(8, 8, 200)).picture;
    // Both are kept and get a name, even the one whose data cannot be decoded. Its failure only
    // shows when the frame is drawn.
    ASSERT_FALSE(shown.empty());
    ASSERT_FALSE(broken.empty());
    engine::Element& friendPicture = app.sceneRoot().createChild("Friend");
    friendPicture.setPosition({-200, 0});
    friendPicture.setSize({200, 200});
    friendPicture.setPicture(shown);
    engine::Element& other = app.sceneRoot().createChild("Other");
    other.setPosition({200, 0});
    other.setSize({200, 200});
    other.setPicture(broken);
    // The fallback box takes this colour, so blue at its place tells it from the green picture.
    other.setColor({0, 0, 1, 1});

    auto drawn = frontend::renderFrame(app, {720, 1280});
    ASSERT_TRUE(std::holds_alternative<art::Image>(drawn)) << std::get<std::string>(drawn);
    const art::Image& frame = std::get<art::Image>(drawn);
    // The design space fills the frame: its centre is at (360, 640).
    const std::uint8_t* green = pixel(frame, 360 - 200 + 90, 640 - 90);
    // The point (250, 550) is 90 pixels right of and above the element's centre at (160, 640),
    // inside its half size of 100. Drawn unscaled, the picture would reach only 4 pixels from the
    // centre.
    EXPECT_EQ(green[0], 0);
    EXPECT_EQ(green[1], 200) << "the corner of the 8-pixel picture, scaled to 200";
    const std::uint8_t* box = pixel(frame, 360 + 200, 640);
    EXPECT_GT(box[2], 200) << "a plain box in the element's colour";
    EXPECT_LT(box[1], 60);
}

TEST(DownloadedPicture, WithoutASizeOfItsOwnTakesThePlaceOfAnAvatar) {
    engine::World world;
    engine::App& app = world.addApp({.name = "pictures", .seed = 1});
    engine::App::Scope scope(app);
    // A header is enough, because this test only lays the scene out and draws nothing.
    const std::string big =
        app.single<images::DownloadedPictures>().keep(testing_support::pngHeader(400, 400)).picture;
    engine::Element& downloaded = app.sceneRoot().createChild("Downloaded");
    downloaded.setPicture(big);
    engine::Element& painted = app.sceneRoot().createChild("Painted");
    painted.setPicture("avatar_2");
    engine::Vec2 downloadedBox, paintedBox;
    // Placements are matched by element address, which works because both elements stay in the
    // tree throughout.
    for (const frontend::Placed& placed : frontend::layOutScene(app)) {
        if (placed.element == &downloaded)
            downloadedBox = placed.box;
        if (placed.element == &painted)
            paintedBox = placed.box;
    }
    // Two empty boxes would also be equal, so the avatar's box must first prove to have a size.
    EXPECT_GT(paintedBox.x, 0);
    // Compared with a painted avatar instead of fixed numbers, so the test follows a change of the
    // avatar's natural size.
    EXPECT_EQ(downloadedBox.x, paintedBox.x);
    EXPECT_EQ(downloadedBox.y, paintedBox.y);
}

} // namespace
