/*
 * Draws small scenes through renderFrame and compares single pixels with the colours expected
 * there. The fixture's box adds a coloured rectangle and draw renders the tree. Points given in
 * design units pass through Viewport::toWindow before pixelAt reads them. The last tests cover
 * frame sizes that are refused and the PNG that renderScreenshot writes.
 */
#include "frontend/render/screenshot.h"

#include "frontend/render/scene_renderer.h"

#include "engine/app.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "tests/support/temp_dir.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using engine::Color;
using engine::Element;
using engine::Vec2;
using frontend::Viewport;

struct Pixel {
    int r, g, b, a;
};

// Fractions are cut off, and the point must lie inside the image because nothing checks it.
Pixel pixelAt(const art::Image& image, engine::Vec2 at) {
    const auto x = static_cast<std::size_t>(at.x);
    const auto y = static_cast<std::size_t>(at.y);
    const std::uint8_t* p = image.rgba.data() + (y * static_cast<std::size_t>(image.width) + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Each colour channel may be off by the tolerance on its own. Alpha is not compared.
bool near(Pixel pixel, Pixel wanted, int tolerance = 40) {
    return std::abs(pixel.r - wanted.r) <= tolerance && std::abs(pixel.g - wanted.g) <= tolerance &&
           std::abs(pixel.b - wanted.b) <= tolerance;
}

std::string describe(Pixel pixel) {
    return std::to_string(pixel.r) + "," + std::to_string(pixel.g) + "," + std::to_string(pixel.b);
}

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
// Also what shows inside the design space where no element is drawn.
constexpr Pixel kBars{frontend::SceneRenderer::kBars.r, frontend::SceneRenderer::kBars.g,
                      frontend::SceneRenderer::kBars.b, 255};

// A picture name no painter knows: drawn as a plain box in the element's colour.
constexpr const char* kUnknown = "no_such_picture";

struct Frame : testing::Test {
    // The order matters: app is made from world, and scope needs app.
    engine::World world;
    engine::App& app = world.addApp({.name = "frame", .seed = 1});
    engine::App::Scope scope{app};

    Element& box(Element& parent, const std::string& name, Vec2 position, Vec2 size, Color color) {
        Element& made = parent.createChild(name);
        made.setPosition(position);
        made.setSize(size);
        made.setPicture(kUnknown);
        made.setColor(color);
        return made;
    }
    art::Image draw(const Viewport& viewport) {
        auto drawn = frontend::renderFrame(app, viewport);
        // ADD_FAILURE records the reason but does not leave. std::get then throws, since the
        // variant holds the string, and that ends the test.
        if (auto* problem = std::get_if<std::string>(&drawn))
            ADD_FAILURE() << *problem;
        return std::get<art::Image>(drawn);
    }
};

TEST_F(Frame, ElementsAreDrawnInTreeOrderWhereTheirTransformsPutThem) {
    Element& root = app.sceneRoot();
    box(root, "Below", {0, 0}, {400, 400}, {1, 0, 0, 1});
    box(root, "Above", {100, 0}, {200, 100}, {0, 0, 1, 1});
    // Lies over the red box, so red at (-100, 0) shows that an inactive element is skipped.
    box(root, "Hidden", {-100, 0}, {100, 100}, {0, 1, 0, 1}).SetActive(false);
    // Turned a quarter: 40 wide and 300 high around (-250, 0), past the red box.
    box(root, "Upright", {-250, 0}, {300, 40}, {0, 1, 0, 1}).setRotation(90);
    // Half size: its 200-unit child covers 100 units around (250, 400).
    Element& half = root.createChild("Half");
    // Half has no picture itself and only passes its transform on. The child then spans 200 to 300
    // across and 350 to 450 up, so (250, 440) is blue and (250, 470) is not.
    half.setPosition({250, 400});
    half.setScale({0.5f, 0.5f, 1});
    box(half, "Child", {}, {200, 200}, {0, 0, 1, 1});

    // 720 x 1280 pixels: one pixel per design unit, (0, 0) at pixel (360, 640).
    const Viewport viewport{720, 1280};
    const art::Image frame = draw(viewport);
    ASSERT_EQ(frame.width, 720);
    ASSERT_EQ(frame.height, 1280);
    // The two points by Upright tell a turned box from an unturned one: (-250, 120) is covered
    // only when it stands upright, (-300, 0) only when it lies flat.
    const struct {
        Vec2 design;
        Pixel wanted;
    } cases[] = {
        {{-150, 0}, kRed},  {{100, 0}, kBlue},   {{-100, 0}, kRed},   {{-250, 120}, kGreen},
        {{-300, 0}, kBars}, {{250, 440}, kBlue}, {{250, 470}, kBars}, {{0, -300}, kBars},
    };
    for (const auto& c : cases) {
        const Pixel got = pixelAt(frame, viewport.toWindow(c.design));
        EXPECT_TRUE(near(got, c.wanted))
            << c.design.x << ", " << c.design.y << ": " << describe(got);
    }
}

TEST_F(Frame, TheDesignSpaceKeepsItsShapeWithBarsAround) {
    // Covers the whole design space and beyond: only the design space shows it.
    box(app.sceneRoot(), "Everything", {}, {4000, 4000}, {1, 0, 0, 1});
    // The height decides the scale, 1000 / 1280 = 0.78125, so the 720 units of width take 562.5
    // pixels and the left edge falls at 218.75.
    const Viewport wide{1000, 1000};
    const art::Image frame = draw(wide);
    // The samples keep 3 pixels away from the edge, clear of a pixel that it only partly covers.
    const float left = wide.toWindow({-frontend::kDesignWidth / 2, 0}).x;
    EXPECT_TRUE(near(pixelAt(frame, {500, 500}), kRed));
    EXPECT_TRUE(near(pixelAt(frame, {left + 3, 500}), kRed));
    EXPECT_TRUE(near(pixelAt(frame, {left - 3, 500}), kBars));
    EXPECT_TRUE(near(pixelAt(frame, {1000 - left + 3, 500}), kBars));
}

TEST_F(Frame, AColourWithNoAlphaHidesOnlyTheElementItself) {
    Element& root = app.sceneRoot();
    // Inner reaches 50 units from the centre and Clear 200, so (150, 0) tests the transparent
    // parent alone and (0, 0) its child.
    Element& clear = box(root, "Clear", {}, {400, 400}, {1, 0, 0, 0});
    box(clear, "Inner", {}, {100, 100}, {0, 0, 1, 1});
    const Viewport viewport{720, 1280};
    const art::Image frame = draw(viewport);
    EXPECT_TRUE(near(pixelAt(frame, viewport.toWindow({150, 0})), kBars));
    EXPECT_TRUE(near(pixelAt(frame, viewport.toWindow({0, 0})), kBlue));
}

TEST_F(Frame, AControlThatCannotBeUsedIsDrawnDarker) {
    Element& root = app.sceneRoot();
    box(root, "Usable", {-150, 0}, {200, 100}, {1, 1, 1, 1}).add<engine::Button>();
    // Both boxes are white, so a channel value reads directly as the dimming: 128 is about half of
    // 255.
    Element& greyed = box(root, "Greyed", {150, 0}, {200, 100}, {1, 1, 1, 1});
    greyed.add<engine::Button>();
    greyed.setInteractable(false);
    const Viewport viewport{720, 1280};
    const art::Image frame = draw(viewport);
    const Pixel usable = pixelAt(frame, viewport.toWindow({-150, 0}));
    const Pixel dimmed = pixelAt(frame, viewport.toWindow({150, 0}));
    EXPECT_TRUE(near(usable, {255, 255, 255, 255}, 5)) << describe(usable);
    EXPECT_TRUE(near(dimmed, {128, 128, 128, 255}, 20)) << describe(dimmed);
}

TEST_F(Frame, FramesOfNoSizeOrTooLargeAreRefusedWithAReason) {
    // One size each with a zero side, a negative side and a side that is too long.
    for (const Viewport viewport : {Viewport{0, 100}, Viewport{100, -1}, Viewport{9000, 100}}) {
        auto drawn = frontend::renderFrame(app, viewport);
        // Fatal, because std::get on the next line would throw if an image had been drawn.
        ASSERT_TRUE(std::holds_alternative<std::string>(drawn));
        EXPECT_NE(std::get<std::string>(drawn).find("cannot be drawn"), std::string::npos);
    }
}

TEST_F(Frame, AScreenshotIsAPngOfTheFrame) {
    box(app.sceneRoot(), "Red", {}, {720, 1280}, {1, 0, 0, 1});
    testing_support::TempDir folder;
    const auto file = folder.path() / "shot.png";
    // An empty result means success; otherwise it holds the text of the problem.
    ASSERT_EQ(frontend::renderScreenshot(app, {180, 320}, file), std::nullopt);
    SDL_Surface* read = IMG_Load(file.c_str());
    ASSERT_NE(read, nullptr) << IMG_GetError();
    EXPECT_EQ(read->w, 180);
    EXPECT_EQ(read->h, 320);
    // IMG_Load hands the surface to the caller, who has to free it.
    SDL_FreeSurface(read);

    // The folder "missing" is never created, so the file cannot be written, and the reason must
    // name the full path.
    const auto nowhere = folder.path() / "missing" / "shot.png";
    const auto problem = frontend::renderScreenshot(app, {180, 320}, nowhere);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(nowhere.string()), std::string::npos) << *problem;
}

} // namespace
