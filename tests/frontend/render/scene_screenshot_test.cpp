/*
 * Brings the complete game to named showcase states, renders it through the frontend and checks
 * pixels, text sizes and hit tests. ShownState owns one game and hands out its frames, elements
 * and layout boxes. pixelBox() turns a layout box into frame pixels, and pictureShown() and
 * darkBlobs() measure what is drawn there. The MatchScreenshot tests share one game and one frame,
 * so a test that changes that game has to put it back. The other tests build their own games.
 * `problem` must be checked first, since the rest means nothing if the state was not reached.
 */
#include "frontend/render/screenshot.h"

#include "autoplay/showcase.h"
#include "board/game_dice_controller.h"
#include "embedded/embedded_services.h"
#include "frontend/art/pictures.h"
#include "frontend/render/font_finder.h"
#include "frontend/render/hit_test.h"
#include "frontend/render/scene_layout.h"
#include "frontend/render/text_painter.h"
#include "match/game_gui_controller.h"
#include "scenes/game_scenes.h"
#include "tests/support/memory_credential_store.h"
#include "tests/support/temp_dir.h"
#include "ui/selected_tablu_button_clicked.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Element;
using engine::Vec2;
using frontend::Viewport;

// One pixel per design unit: design point (x, y) is pixel (360 + x, 640 - y).
constexpr Viewport kActualSize{720, 1280};

// Channels run from 0 to 255 but are floats, so that tinted values keep their fractions when
// compared. Alpha is left out.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

// Straight-line distance in colour space, from 0 for equal colours to about 442 between black and
// white. The tests pick their tolerance on this scale: 1 for the same colour, 10 for no visible
// change, 30 for a painted picture, 110 for a shaded one.
float distance(Rgb a, Rgb b) {
    return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b);
}

// Engine colours run from 0 to 1. Scaling them by 255 puts them on the same scale as pixel().
Rgb rgbOf(const engine::Color& color) {
    return {color.r * 255, color.g * 255, color.b * 255};
}

// The game on a fresh install (its own data folder, the services inside the process) brought
// to a state of a scene the way a person would.
class ShownState {
  public:
    // The initialisers rely on the declaration order of the members: `dir` and `world` have to
    // exist before addApp() uses them. The services are provided and the scenes registered before
    // reach() runs, because reach() starts the game on top of both.
    ShownState(const std::string& scene, const std::string& state)
        : app(world.addApp({.name = "shot", .seed = 1, .settingsFile = dir.path() / "settings"})) {
        auto opened = EmbeddedServices::open(dir.path() / "services");
        // std::get throws if open() returned its other alternative, so a test cannot go on without
        // services.
        services = std::move(std::get<std::unique_ptr<EmbeddedServices>>(opened));
        services->provideTo(app);
        services->tickOn(app);
        app.provide<CredentialStore>(std::make_shared<testing_support::MemoryCredentialStore>());
        registerGameScenes(app);
        // Kept rather than asserted: the ASSERT macros return from the function, which a
        // constructor does not allow. Each user of the class asserts that it is empty.
        problem = showcase::reach(world, app, scene, state);
    }

    // A failed render is recorded as a test failure and gives a default image, so check the size
    // before reading pixels where the render may fail.
    art::Image frame(const Viewport& viewport = kActualSize) {
        auto drawn = frontend::renderFrame(app, viewport);
        if (const auto* failed = std::get_if<std::string>(&drawn)) {
            ADD_FAILURE() << *failed;
            return {};
        }
        return std::get<art::Image>(std::move(drawn));
    }

    // Returns a reference, so a missing path falls back to the scene root after the failure is
    // recorded. The test then carries on to its other checks instead of following a null pointer.
    Element& element(const std::string& path) {
        Element* found = app.find(path);
        EXPECT_NE(found, nullptr) << path;
        return found ? *found : app.sceneRoot();
    }

    // Where an element is drawn.
    frontend::Placed placed(const Element& wanted) {
        // The scene is laid out anew on each call, so the box follows changes made since the last
        // frame. Elements are matched by address, not by path, and the result is a copy that
        // outlives the list.
        for (const frontend::Placed& each : frontend::layOutScene(app))
            if (each.element == &wanted)
                return each;
        ADD_FAILURE() << wanted.path() << " is not drawn";
        return {};
    }
    frontend::Placed placed(const std::string& path) { return placed(element(path)); }

    // Members are destroyed from the last to the first: the world with its App, then the services,
    // then this folder, where both keep their files. Keep this order when adding members.
    testing_support::TempDir dir;
    std::unique_ptr<EmbeddedServices> services; // outlives the App
    engine::World world;
    engine::App& app;
    // What reach() reported. Empty means the state was reached.
    std::optional<std::string> problem;
};

// The image is stored row by row with four bytes per pixel. On a frame 720 wide, pixel (10, 2)
// starts at byte (2 * 720 + 10) * 4 = 5800. The coordinates index the buffer directly, so callers
// must keep them inside the image.
Rgb pixel(const art::Image& image, int x, int y) {
    const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

// Only for frames drawn at kActualSize, since the viewport is fixed here. Design point (-75, -180)
// reads pixel (285, 820).
Rgb pixelAt(const art::Image& image, Vec2 design) {
    const Vec2 at = kActualSize.toWindow(design);
    return pixel(image, static_cast<int>(at.x), static_cast<int>(at.y));
}

// Left, top, width and height in pixels.
using PixelBox = std::array<int, 4>;

// An upright element's box on a kActualSize frame.
PixelBox pixelBox(const frontend::Placed& placed) {
    // The element's own origin is its centre, so the box is found by stepping back half its size.
    // The axis lengths of the frame carry the scale of the element and its parents; a rotation is
    // not considered. A 300 by 80 element centred on design point (0, -60) has its centre at pixel
    // (360, 700) and gives {210, 660, 300, 80}.
    const Vec2 centre = kActualSize.toWindow(placed.frame.apply({0, 0}));
    const int width = static_cast<int>(std::lround(placed.box.x * placed.frame.xLength()));
    const int height = static_cast<int>(std::lround(placed.box.y * placed.frame.yLength()));
    return {static_cast<int>(std::lround(centre.x)) - width / 2,
            static_cast<int>(std::lround(centre.y)) - height / 2, width, height};
}

constexpr PixelBox kWholeFrame{0, 0, 720, 1280};

// The left and top edges belong to the box, the right and bottom ones do not: kWholeFrame holds x
// = 719 but not x = 720.
bool inside(PixelBox box, int x, int y) {
    return x >= box[0] && y >= box[1] && x < box[0] + box[2] && y < box[1] + box[3];
}

// The share of the opaque pixels of `picture`, painted over `placed`'s box in its colour, that
// the frame shows unchanged (texts and other pictures over it change the rest); only those
// `within`.
float pictureShown(const art::Image& frame, const frontend::Placed& placed,
                   const std::string& picture, PixelBox within = kWholeFrame) {
    const auto [left, top, width, height] = pixelBox(placed);
    // Painted at exactly the size of the box, so that picture and frame can be compared pixel by
    // pixel without scaling.
    const auto painted = art::paint(picture, width, height);
    // A picture that cannot be painted counts as not shown at all.
    if (!painted)
        return 0;
    int opaque = 0;
    int same = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p =
                painted->rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            // Pixels that are not fully opaque blend with whatever lies below, so their colour on
            // the frame cannot be predicted. The bounds check also keeps pixel() inside the frame
            // when an element reaches over its edge.
            if (p[3] < 255 || !inside(within, left + x, top + y) ||
                !inside({0, 0, frame.width, frame.height}, left + x, top + y))
                continue;
            ++opaque;
            // The element's colour multiplies the picture channel by channel, so the same product
            // is what the frame should show.
            const engine::Color tint = placed.element->color();
            const Rgb want{p[0] * tint.r, p[1] * tint.g, p[2] * tint.b};
            // The tolerance allows for rounding and slight blending: a pixel 10 off in each
            // channel is about 17 away and still counts as the same.
            same += distance(pixel(frame, left + x, top + y), want) < 30 ? 1 : 0;
        }
    // With no opaque pixel inside the limits there is nothing to divide by, and the share is 0.
    return opaque == 0 ? 0 : static_cast<float>(same) / static_cast<float>(opaque);
}

// The dark blobs inside the middle of a box of the frame: the pips of a dice face.
int darkBlobs(const art::Image& frame, PixelBox box) {
    // Turns the box into brightness values, splits them into dark and light, and counts connected
    // dark areas by flood fill.
    const auto [left, top, width, height] = box;
    // An eighth of the width is cut from each side, so that the rim of the face is not taken for a
    // pip. A box of 80 by 80 leaves a middle of 60 by 60.
    const int inset = width / 8;
    const int x0 = left + inset, y0 = top + inset;
    const int w = width - 2 * inset, h = height - 2 * inset;
    std::vector<float> light(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb p = pixel(frame, x0 + x, y0 + y);
            // Brightness weighted as the eye sees it, green most and blue least.
            light[static_cast<std::size_t>(y * w + x)] = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
        }
    const auto [low, high] = std::minmax_element(light.begin(), light.end());
    // Halfway between the darkest and the lightest pixel, so no fixed shade is assumed: 20 and 240
    // give 130. On an evenly coloured area the threshold equals that one brightness, nothing is
    // darker, and the count is 0.
    const float threshold = (*low + *high) / 2;
    std::vector<bool> seen(light.size(), false);
    int blobs = 0;
    // Each dark pixel not yet reached starts a new area, and the fill below marks all that hangs
    // together with it. That way one pip is counted once, whichever of its pixels comes first.
    for (std::size_t start = 0; start < light.size(); ++start) {
        if (seen[start] || light[start] >= threshold)
            continue;
        int area = 0;
        std::vector<std::size_t> todo{start};
        seen[start] = true;
        while (!todo.empty()) {
            const std::size_t at = todo.back();
            todo.pop_back();
            ++area;
            const int x = static_cast<int>(at) % w, y = static_cast<int>(at) / w;
            // Only direct neighbours connect. Dark areas that touch at a corner stay separate.
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& [nx, ny] : next) {
                // Needed before the index is formed: at x = 0 the left neighbour would otherwise
                // wrap to the end of the row above.
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    continue;
                const auto n = static_cast<std::size_t>(ny * w + nx);
                if (!seen[n] && light[n] < threshold) {
                    // Marked when queued rather than when taken out, so a pixel with several dark
                    // neighbours is neither queued nor counted twice.
                    seen[n] = true;
                    todo.push_back(n);
                }
            }
        }
        // Areas below a 400th of the middle are specks, not pips. For 60 by 60 pixels that means
        // fewer than 9.
        blobs += area >= w * h / 400 ? 1 : 0;
    }
    return blobs;
}

// Path and position are written down independently of the layout code, so that a button that moved
// is noticed.
struct Control {
    const char* path;
    Vec2 design; // where the scene's layout puts it
};

// `buttons` needs at least one entry, because the small-window check takes the first.
struct StateCase {
    const char* scene;
    const char* state;
    std::vector<Control> buttons;
};

// The table has to keep up with showcase::statesOf(): a state added there without an entry here
// fails the last loop of the test below.
const std::vector<StateCase>& stateCases() {
    static const std::vector<StateCase> cases = {
        {"LoginSplash",
         "login",
         {{"LoginCanvas/GuestLoginButton", {0, -60}}, {"LoginCanvas/EmailLoginButton", {0, -200}}}},
        {"MenuScene",
         "menu",
         {{"MenuCanvas/QuickGameButton", {0, 220}},
          {"MenuCanvas/TwoPlayerButton", {0, 90}},
          {"MenuCanvas/FourPlayerButton", {0, -40}},
          {"MenuCanvas/PrivateButton", {0, -170}},
          {"MenuCanvas/OfflineButton", {0, -300}},
          {"MenuCanvas/SwitchUserButton", {200, -560}}}},
        {"MenuScene",
         "tables",
         {{"TablesCanvas/Table2_500", {-170, 330}},
          {"TablesCanvas/Table4_50000", {170, -120}},
          {"TablesCanvas/BackButton", {0, -520}}}},
        {"MenuScene",
         "configuration",
         {{"GameConfiguration/PlayButton", {0, -140}},
          {"GameConfiguration/PlusButton", {200, 130}}}},
        {"MenuScene", "matchmaking", {{"MatchPlayersCanvas/CancelGameButton", {0, -560}}}},
        {"LoginSplash", "signin", {{"LoginDialog/LoginButton", {0, -150}}}},
        {"LoginSplash", "register", {{"RegisterDialog/RegisterButton", {0, -280}}}},
        {"MenuScene", "name", {{"ChangeNameDialog/ConfirmButton", {0, -130}}}},
        {"MenuScene", "code", {{"EnterCodeDialog/JoinButton", {0, -90}}}},
        {"MenuScene", "friends", {{"FriendsMenu/CloseButton", {280, 540}}}},
        {"MenuScene", "social-friends", {{"FriendsMenu/CloseButton", {280, 540}}}},
        {"MenuScene", "invitation", {{"InvitationDialog/AcceptButton", {-120, -150}}}},
        {"GameScene", "match", {{"ExitButton", {-300, 600}}}},
        {"GameScene", "results", {{"Results/FinishWindow/LeaveButton", {0, -360}}}},
        // The notices over the board, and the question before leaving a match under way.
        {"GameScene", "lock-notice", {{"ExitButton", {-300, 600}}}},
        {"GameScene", "turn-pass", {{"ExitButton", {-300, 600}}}},
        {"GameScene",
         "exit",
         {{"LeaveConfirmWindow/LeaveButton", {-120, -100}},
          {"LeaveConfirmWindow/StayButton", {120, -100}}}},
        // The player card and the friend request over the match.
        {"GameScene",
         "player-card",
         {{"PlayerInfoWindow/AddFriendButton", {0, -345}},
          {"PlayerInfoWindow/CloseButton", {240, 390}}}},
        {"GameScene",
         "friend-request",
         {{"FriendRequestDialog/AcceptButton", {120, -110}},
          {"FriendRequestDialog/RejectButton", {-120, -110}}}},
        // The small menu, offline: LEAVE and close, no friend to add.
        {"GameScene",
         "match-menu",
         {{"MenuButton", {0, 490}},
          {"SmallMenu/LeaveButton", {0, 180}},
          {"SmallMenu/CloseButton", {160, 340}}}},
    };
    return cases;
}

TEST(SceneScreenshot, EveryStateIsDrawnWithItsButtonsWhereTheLayoutPutsThem) {
    std::set<std::string> covered;
    for (const StateCase& c : stateCases()) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.state);
        covered.insert(std::string(c.scene) + "/" + c.state);
        // A game of its own for each case, because reach() refuses to go from one state to another
        // in the same App.
        ShownState shown(c.scene, c.state);
        ASSERT_FALSE(shown.problem.has_value()) << *shown.problem;
        const art::Image frame = shown.frame();
        // Stops before pixels are read from a frame that was not drawn or has another size.
        ASSERT_EQ(frame.width, 720);
        for (const Control& button : c.buttons) {
            // The comparison is by address: the topmost hit has to be the button itself, not its
            // label or something lying over it.
            EXPECT_EQ(
                frontend::elementAt(shown.app, kActualSize, kActualSize.toWindow(button.design)),
                &shown.element(button.path))
                << button.path;
            // Half is enough, because the button's label covers part of its picture.
            EXPECT_GT(pictureShown(frame, shown.placed(button.path), "button"), 0.5f)
                << button.path << " does not show its button picture";
        }
        // The same screen in a smaller window: the same button under the same design point.
        const Viewport small{270, 480};
        // Both sides shrink by the same factor, 270 / 720 = 480 / 1280 = 0.375, so the whole
        // design still fits without margins.
        const art::Image reduced = shown.frame(small);
        EXPECT_EQ(reduced.width, 270);
        const Control& first = c.buttons.front();
        EXPECT_EQ(frontend::elementAt(shown.app, small, small.toWindow(first.design)),
                  &shown.element(first.path));
    }
    // The check in the other direction: the states the showcase offers must all have been visited
    // above.
    for (const char* scene : {"LoginSplash", "MenuScene", "GameScene"})
        for (const std::string& state : showcase::statesOf(scene))
            EXPECT_TRUE(covered.contains(std::string(scene) + "/" + state))
                << scene << " " << state << " has no screenshot case";
}

// The match at rest with a blockade and pawns of several seats out.
class MatchScreenshot : public testing::Test {
  protected:
    // Reaching the match and drawing it is done once for the whole suite. The tests therefore see
    // the same game and must leave it as they found it.
    static void SetUpTestSuite() {
        shown_ = new ShownState("GameScene", "match");
        ASSERT_FALSE(shown_->problem.has_value()) << *shown_->problem;
        frame_ = new art::Image(shown_->frame());
    }
    static void TearDownTestSuite() {
        // Both objects belong to the suite. Deleting a null pointer does nothing, so this also
        // holds when the set-up stopped before the frame was drawn.
        delete frame_;
        delete shown_;
    }
    static GameGUIController& match() {
        return *shown_->element("GameGUIController").get<GameGUIController>();
    }

    // Pointers, so that the game is built in SetUpTestSuite() and gone after the suite, not
    // created before main() and kept until the program ends.
    static ShownState* shown_;
    static art::Image* frame_;
};
ShownState* MatchScreenshot::shown_ = nullptr;
art::Image* MatchScreenshot::frame_ = nullptr;

// The board is 600 units wide around the centre; each corner holds a base of 240 units.
constexpr std::array<Vec2, 4> kBaseCentre = {Vec2{-180, -180}, Vec2{-180, 180}, Vec2{180, 180},
                                             Vec2{180, -180}};

TEST_F(MatchScreenshot, EachBaseShowsTheColourOfTheSlotInItsCorner) {
    GameGUIController& controller = match();
    // The order red, blue, yellow, green is the order of the colour table, and `wanted` below
    // indexes it. Reordering it breaks the formula.
    const std::array<Rgb, 4> seatColours = {rgbOf(controller.colorRed), rgbOf(controller.colorBlue),
                                            rgbOf(controller.colorYellow),
                                            rgbOf(controller.colorGreen)};
    // The colour table turned by r: slot s (0 at the bottom left, then clockwise) takes entry
    // (2 - r + s) mod 4, and the board picture is turned to match.
    const int r = controller.colorTurn;
    for (int corner = 0; corner < 4; ++corner) {
        // The remainder of a negative number is negative in C++, hence the added 4. With r = 3,
        // corner 0 gives -1, then 3, which is green; with r = 0, corner 3 gives 5, then 1, which
        // is blue.
        const auto wanted = static_cast<std::size_t>(((2 - r + corner) % 4 + 4) % 4);
        // The base's coloured rim, around its white middle, on each of its four sides.
        for (const Vec2 side : {Vec2{105, 0}, Vec2{-105, 0}, Vec2{0, 105}, Vec2{0, -105}}) {
            // A base reaches 120 units from its centre, so 105 lies 15 units inside its edge. For
            // corner 0 the first sample is design point (-75, -180).
            const Vec2 at{kBaseCentre[corner].x + side.x, kBaseCentre[corner].y + side.y};
            const Rgb shown = pixelAt(*frame_, at);
            std::size_t nearest = 0;
            // The nearest of the four colours is taken instead of an exact match, so shading or
            // smoothing of the rim does not matter.
            for (std::size_t i = 1; i < 4; ++i)
                if (distance(shown, seatColours[i]) < distance(shown, seatColours[nearest]))
                    nearest = i;
            EXPECT_EQ(nearest, wanted)
                << "corner " << corner << " at " << at.x << ", " << at.y << " with r = " << r;
        }
        // The slot's pawns wear that colour too.
        const Element& top = shown_->element("Board/Pawn" + std::to_string(corner) + "-0/PawnTop");
        // Compares the colour set on the element, not a pixel, so the tolerance only has to cover
        // rounding.
        EXPECT_LT(distance(rgbOf(top.color()), seatColours[wanted]), 1.0f) << "slot " << corner;
    }
}

TEST_F(MatchScreenshot, EachDiceShowsAsManyPipsAsItsLastThrow) {
    int checked = 0;
    for (int slot = 0; slot < 4; ++slot) {
        const std::string dice = "Seat" + std::to_string(slot) + "/Dice" + std::to_string(slot);
        const Element& element = shown_->element(dice);
        const auto* controller = element.get<GameDiceController>();
        // A hidden seat or one that has not thrown yet has no pips to compare.
        if (!element.activeInHierarchy() || controller->steps < 1)
            continue;
        SCOPED_TRACE(dice + " threw " + std::to_string(controller->steps));
        ++checked;
        EXPECT_EQ(darkBlobs(*frame_, pixelBox(shown_->placed(dice + "/DiceValue"))),
                  controller->steps);
    }
    // Without this the test would pass if the loop had skipped all seats.
    EXPECT_GE(checked, 2) << "the match shows the throws of several seats";
}

TEST_F(MatchScreenshot, TheTurnClockEmptiesClockwiseFromTheTop) {
    Element* clock = nullptr;
    // Ends at the first running clock.
    for (int slot = 0; slot < 4 && !clock; ++slot) {
        Element& timer =
            shown_->element("Seat" + std::to_string(slot) + "/Timer" + std::to_string(slot));
        if (timer.activeInHierarchy())
            clock = &timer;
    }
    ASSERT_NE(clock, nullptr) << "no seat's clock is running";
    // The game is shared with the other tests of the suite, so the fill is remembered here and put
    // back once both frames are drawn.
    const float was = clock->fillAmount();
    const auto drawnWith = [&](float fill) {
        clock->setFillAmount(fill);
        return shown_->frame();
    };
    const art::Image quarter = drawnWith(0.25f);
    const art::Image half = drawnWith(0.5f);
    clock->setFillAmount(was);

    // Going from a quarter to a half, only the second quarter clockwise from the top changes.
    const auto [left, top, width, height] = pixelBox(shown_->placed(*clock));
    const float cx = static_cast<float>(left) + static_cast<float>(width) / 2;
    const float cy = static_cast<float>(top) + static_cast<float>(height) / 2;
    std::array<int, 3> changed{}; // first quarter, second quarter, the other half
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            // Measured from the middle of the pixel. `dy` is turned round because rows count
            // downwards, while the angle needs up to be positive.
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = cy - (static_cast<float>(y) + 0.5f);
            // With the arguments in this order the angle starts at the top and grows clockwise:
            // straight up is 0, right is 90, down is 180. Left comes out as -90 and the next line
            // makes it 270.
            float angle = std::atan2(dx, dy) * 180 / std::numbers::pi_v<float>;
            angle = angle < 0 ? angle + 360 : angle;
            if (distance(pixel(quarter, x, y), pixel(half, x, y)) <= 10)
                continue;
            // Three degrees on either side of the quarter lines are left out, where smoothed edges
            // may change in both quarters.
            if (angle > 3 && angle < 87)
                ++changed[0];
            else if (angle > 93 && angle < 177)
                ++changed[1];
            else if (angle > 183 && angle < 357)
                ++changed[2];
        }
    EXPECT_EQ(changed[0], 0) << "the first quarter is drawn both times";
    // More changed pixels than the box is wide rules out a mere line. In a box of 80 by 80 the
    // quarter has 1600 pixels, and more than 80 must change.
    EXPECT_GT(changed[1], width) << "the second quarter is drawn only for the half";
    EXPECT_EQ(changed[2], 0) << "the other half is empty both times";
}

TEST_F(MatchScreenshot, ABlockadeShowsItsDoubleTopInTheSeatColour) {
    int blockades = 0;
    for (int slot = 0; slot < 4; ++slot)
        for (int i = 0; i < 4; ++i) {
            const std::string pawn = "Board/Pawn" + std::to_string(slot) + "-" + std::to_string(i);
            const Element& doubleTop = shown_->element(pawn + "/PawnTopMultiple");
            // Pawns outside a blockade keep their double top hidden.
            if (!doubleTop.activeInHierarchy())
                continue;
            ++blockades;
            const Rgb colour = rgbOf(doubleTop.color());
            const auto [left, top, width, height] =
                pixelBox(shown_->placed(pawn + "/PawnTopMultiple"));
            int tinted = 0;
            for (int y = top; y < top + height; ++y)
                for (int x = left; x < left + width; ++x)
                    tinted += distance(pixel(*frame_, x, y), colour) < 110 ? 1 : 0;
            EXPECT_GT(tinted, width * height / 8) << pawn;
        }
    // A blockade is two pawns, so fewer than two double tops means none was checked completely.
    EXPECT_GE(blockades, 2);
}

TEST(ResultsScreenshot, TheResultsWindowIsDrawnOverTheBoardAndTheSeats) {
    ShownState shown("GameScene", "results");
    ASSERT_FALSE(shown.problem.has_value()) << *shown.problem;
    const art::Image frame = shown.frame();
    const frontend::Placed window = shown.placed("Results/FinishWindow");
    // Rows, texts and buttons lie over the window, so much less than the whole picture can be
    // seen.
    EXPECT_GT(pictureShown(frame, window, "window"), 0.4f);
    // A seat's dice pad reaches under the window's edge: the window covers that part.
    const frontend::Placed pad = shown.placed("Seat1/DiceBackground1");
    // Limited to the part of the pad that lies under the window. The next check takes the whole
    // pad, and together they show that it is covered there and visible elsewhere.
    EXPECT_LT(pictureShown(frame, pad, "dice_background", pixelBox(window)), 0.1f);
    EXPECT_GT(pictureShown(frame, pad, "dice_background"), 0.1f) << "the rest shows";
    // The winner's row shows the first place's badge.
    EXPECT_GT(pictureShown(frame, shown.placed("Results/FinishWindow/Row0/Place"), "badge_1"),
              0.8f);
}

TEST(SceneScreenshot, TheTableScreenShowsItsTitleAloneAndEveryTableInOneLetterSize) {
    ShownState shown("MenuScene", "tables");
    ASSERT_FALSE(shown.problem.has_value()) << *shown.problem;
    EXPECT_FALSE(shown.element("TablesCanvas/TextTableNumber").activeInHierarchy())
        << "a stray number under the title";
    // The online-only table too: its label is the longest.
    {
        engine::App::Scope scope(shown.app);
        // Switched on before the scene is laid out below, so that this label is among those
        // measured.
        shown.element("TablesCanvas/TheMillButton").SetActive(true);
    }
    // Nothing is drawn on this surface; it only gives the painter a renderer to make its text
    // images with. It is declared before the renderer that draws into it, so that it is freed
    // after it.
    frontend::SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
    frontend::RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    const auto font = frontend::findGameFont(frontend::kSystemFontFolder);
    ASSERT_TRUE(font.has_value()) << "the tests need DejaVu Sans";
    frontend::TextPainter painter(renderer.get(), font);
    // Every label is cut down to its button's width; all come out the same size.
    std::map<std::string, int> heights;
    for (const frontend::Placed& each : frontend::layOutScene(shown.app)) {
        // The component marks the table buttons; other texts on the screen may have other sizes.
        if (!each.element->get<SelectedTabluButtonClicked>())
            continue;
        // Height and width are scaled to pixels first, as the painter works in pixels, not design
        // units.
        const frontend::TextImage* fitted = painter.paint(
            each.text, static_cast<int>(std::lround(each.textHeight * each.frame.yLength())),
            static_cast<int>(std::lround(each.wrapWidth * each.frame.xLength())),
            frontend::TextFit::Shrink);
        // A label that could not be painted gets height 0 and so stands out in the comparison. Two
        // buttons with the same text would share one entry, which the count below would reveal.
        heights[each.text] = fitted ? fitted->height : 0;
    }
    ASSERT_EQ(heights.size(), 9u) << "eight tables and the millionaires'";
    // Comparing with the first entry is enough: if all equal it, they equal each other. The count
    // above also guarantees that there is one.
    for (const auto& [text, height] : heights)
        EXPECT_EQ(height, heights.begin()->second)
            << "\"" << text << "\" is drawn in another size than \"" << heights.begin()->first
            << "\"";
}

TEST(SceneScreenshot, AScreenshotFileIsThePictureOfTheFrame) {
    ShownState shown("LoginSplash", "login");
    ASSERT_FALSE(shown.problem.has_value()) << *shown.problem;
    testing_support::TempDir folder;
    const auto file = folder.path() / "login.png";
    // An empty result means the file was written; otherwise it carries a message.
    ASSERT_EQ(frontend::renderScreenshot(shown.app, {360, 640}, file), std::nullopt);
    // PNG packs an evenly coloured picture into very few bytes, so the size alone tells a drawn
    // screen from a blank one.
    EXPECT_GT(std::filesystem::file_size(file), 10'000u) << "a whole screen, not a flat one";
}

} // namespace
