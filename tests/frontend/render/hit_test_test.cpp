#include "frontend/render/hit_test.h"

#include "engine/app.h"
#include "engine/widgets.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Element;
using engine::Vec2;
using frontend::elementAt;
using frontend::Viewport;

// A window wider than the portrait design space: bars left and right.
constexpr Viewport kWide{1000, 1000};

struct HitTest : testing::Test {
    engine::World world;
    engine::App& app = world.addApp({.name = "hits", .seed = 1});
    engine::App::Scope scope{app};

    Element& add(Element& parent, const std::string& name, Vec2 position, Vec2 size) {
        Element& made = parent.createChild(name);
        made.setPosition(position);
        made.setSize(size);
        return made;
    }
    Element& button(Element& parent, const std::string& name, Vec2 position, Vec2 size) {
        Element& made = add(parent, name, position, size);
        made.setPicture("button");
        made.add<engine::Button>();
        return made;
    }
    Element* at(Vec2 design) { return elementAt(app, kWide, kWide.toWindow(design)); }
    std::string nameAt(Vec2 design) {
        Element* hit = at(design);
        return hit ? hit->name() : "(nothing)";
    }
};

TEST_F(HitTest, TurnsAndScalesOfTheTreeApplyAsWhenDrawn) {
    Element& root = app.sceneRoot();
    // 200 x 40 turned a quarter: 40 wide, 200 high around (100, 0).
    button(root, "Upright", {100, 0}, {200, 40}).setRotation(90);
    // Twice as large: a 50-unit box at 25 units from its parent is 100 units at (-150, 300).
    Element& big = add(root, "Big", {-200, 300}, {});
    big.setScale({2, 2, 1});
    button(big, "Doubled", {25, 0}, {50, 50});
    // A turned parent carries its child round: (0, 60) of the parent lands at (-60, -300).
    Element& turned = add(root, "Turned", {0, -300}, {});
    turned.setRotation(90);
    button(turned, "Carried", {0, 60}, {30, 30});

    const struct {
        Vec2 design;
        const char* expected;
    } cases[] = {
        {{100, 90}, "Upright"},    {{100, -90}, "Upright"},  {{180, 0}, "(nothing)"},
        {{119, 0}, "Upright"},     {{-105, 300}, "Doubled"}, {{-195, 345}, "Doubled"},
        {{-95, 300}, "(nothing)"}, {{-60, -300}, "Carried"}, {{0, -240}, "(nothing)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameAt(c.design), c.expected) << c.design.x << ", " << c.design.y;
}

TEST_F(HitTest, TheTopmostActiveControlTakesTheTap) {
    Element& root = app.sceneRoot();
    Element& under = button(root, "Under", {0, 0}, {300, 100});
    Element& over = button(root, "Over", {50, 0}, {300, 100});
    EXPECT_EQ(nameAt({0, 0}), "Over");
    EXPECT_EQ(nameAt({-120, 0}), "Under");

    over.SetAsFirstSibling();
    EXPECT_EQ(nameAt({0, 0}), "Under");

    under.SetActive(false);
    EXPECT_EQ(nameAt({0, 0}), "Over");
    over.SetActive(false);
    EXPECT_EQ(nameAt({0, 0}), "(nothing)");
}

TEST_F(HitTest, WhatCannotBeUsedKeepsTheTapFromWhatLiesBeneath) {
    Element& root = app.sceneRoot();
    button(root, "Beneath", {0, 0}, {400, 400});
    Element& greyed = button(root, "Greyed", {0, 100}, {200, 80});
    greyed.setInteractable(false);
    Element& disabled = button(root, "Disabled", {0, -100}, {200, 80});
    disabled.get<engine::Button>()->setEnabled(false);
    // A window's picture over the button, with no control of its own.
    add(root, "Panel", {150, 0}, {100, 400}).setPicture("window");
    // A plain marker: nothing drawn, nothing caught.
    add(root, "Marker", {-150, 0}, {100, 400});

    EXPECT_EQ(nameAt({0, 100}), "(nothing)");
    EXPECT_EQ(nameAt({0, -100}), "(nothing)");
    EXPECT_EQ(nameAt({150, 0}), "(nothing)");
    EXPECT_EQ(nameAt({-150, 0}), "Beneath");
    EXPECT_EQ(nameAt({0, 0}), "Beneath");
}

TEST_F(HitTest, APartOfAControlTapsTheControl) {
    Element& root = app.sceneRoot();
    // A dice: the control has no box of its own, its face is a child picture.
    Element& dice = add(root, "Dice", {-110, -400}, {});
    dice.add<engine::Button>();
    add(dice, "DiceValue", {}, {84, 84}).setPicture("dice_3");
    // A label on a button.
    Element& play = button(root, "Play", {0, 200}, {300, 100});
    add(play, "Coins", {100, 0}, {80, 40}).setText("500");
    // A toggle and an input field.
    add(root, "Mode", {-200, 0}, {160, 80}).add<engine::Toggle>();
    add(root, "Name", {200, 0}, {300, 80}).add<engine::InputField>();

    EXPECT_EQ(nameAt({-80, -380}), "Dice");
    EXPECT_EQ(nameAt({100, 200}), "Play");
    EXPECT_EQ(nameAt({-200, 0}), "Mode");
    EXPECT_EQ(nameAt({200, 0}), "Name");
}

TEST_F(HitTest, AButtonWithOnlyATextIsTappedOnItsText) {
    Element& exit = app.sceneRoot().createChild("Exit");
    exit.setPosition({-300, 600});
    exit.setText("EXIT");
    exit.add<engine::Button>();
    EXPECT_EQ(nameAt({-300, 600}), "Exit");
    EXPECT_EQ(nameAt({-250, 600}), "Exit");
    EXPECT_EQ(nameAt({-300, 500}), "(nothing)");
}

// Pawns on a board: small buttons with a reach beyond their boxes, over the board's picture.
TEST_F(HitTest, ATapNearPawnsReachesTheNearestOneThatCanBeUsed) {
    Element& root = app.sceneRoot();
    add(root, "Board", {0, 0}, {600, 600}).setPicture("board");
    const auto pawn = [&](const std::string& name, Vec2 position, bool movable) {
        Element& made = button(root, name, position, {30, 30});
        made.get<engine::Button>()->reach = 36;
        made.setInteractable(movable);
        return &made;
    };
    pawn("Left", {-40, 0}, true);
    pawn("Right", {40, 0}, true);
    // Drawn over both, and unusable: it must not keep the taps from them.
    pawn("Still", {0, 0}, false);
    // A label set not interactable lets taps through; a window over the board keeps them.
    add(root, "Notice", {-40, 20}, {100, 40}).setText("No move possible");
    root.find("Notice")->setInteractable(false);
    add(root, "Window", {40, 200}, {200, 100}).setPicture("window");
    pawn("Covered", {40, 200}, true);
    root.find("Covered")->SetAsFirstSibling();

    const struct {
        Vec2 design;
        const char* expected;
    } cases[] = {
        {{-5, 0}, "Left"},        // on the unusable pawn, nearer the left one
        {{5, 10}, "Right"},       // and nearer the right one
        {{-75, 30}, "Left"},      // outside its box, inside its reach
        {{-40, 20}, "Left"},      // through the notice
        {{-77, 0}, "(nothing)"},  // beyond the reach: the board's picture
        {{40, 200}, "(nothing)"}, // under the window
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameAt(c.design), c.expected) << c.design.x << ", " << c.design.y;
}

TEST_F(HitTest, TheBarsBesideTheDesignSpaceTakeNoTaps) {
    // A button reaching past the design space's edge is tapped only inside it.
    button(app.sceneRoot(), "Wide", {0, 0}, {2000, 100});
    const float edge = kWide.toWindow({-frontend::kDesignWidth / 2, 0}).x;
    EXPECT_EQ(elementAt(app, kWide, {edge + 2, 500}), app.find("Wide"));
    EXPECT_EQ(elementAt(app, kWide, {edge - 2, 500}), nullptr);
}

} // namespace
