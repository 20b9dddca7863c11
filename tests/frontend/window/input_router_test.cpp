/*
 * Drives the input router with taps and keys and checks which control reacts. The fixture builds
 * elements in the scene of one app and sends each press and release through the viewport, so the
 * tests speak in design coordinates while the router receives window coordinates. A tap on a field
 * gives it the keyboard, and later typing, tab and submit follow that focus until it is lost. The
 * router is kept across the calls of a test, so the order of taps and keys matters.
 */
#include "frontend/window/input_router.h"

#include "engine/app.h"
#include "engine/widgets.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Element;
using engine::Vec2;
using frontend::Viewport;

constexpr Viewport kWindow{450, 800};

struct Input : testing::Test {
    engine::World world;
    engine::App& app = world.addApp({.name = "input", .seed = 1});
    frontend::InputRouter input;

    // Elements are made inside a scope of the app. With a height of 80, elements placed 200 units
    // apart do not overlap, so a tap meets one of them at most.
    Element& add(const std::string& name, Vec2 position) {
        engine::App::Scope scope(app);
        Element& made = app.sceneRoot().createChild(name);
        made.setPosition(position);
        made.setSize({300, 80});
        made.setPicture("button");
        return made;
    }
    engine::InputField& field(const std::string& name, Vec2 position) {
        return add(name, position).add<engine::InputField>();
    }
    void press(Vec2 design) { input.press(app, kWindow, kWindow.toWindow(design)); }
    void release(Vec2 design) { input.release(app, kWindow, kWindow.toWindow(design)); }
    void tap(Vec2 design) {
        press(design);
        release(design);
    }
};

TEST_F(Input, ATapOnAControlClicksItOnce) {
    int clicks = 0;
    add("Play", {0, 200}).add<engine::Button>().onClick.AddListener([&] { ++clicks; });
    auto& toggle = add("Mode", {0, -200}).add<engine::Toggle>();

    tap({0, 200});
    EXPECT_EQ(clicks, 1);
    press({0, 200});
    EXPECT_EQ(clicks, 1) << "a press alone clicks nothing";
    release({0, 200});
    EXPECT_EQ(clicks, 2);
    // Pressed on the button, let go elsewhere: the player changed their mind.
    press({0, 200});
    release({0, 0});
    // The reverse way counts no more than the first: a press on empty ground followed by a release
    // on the button is not a click.
    press({0, 0});
    release({0, 200});
    EXPECT_EQ(clicks, 2);

    tap({0, -200});
    EXPECT_TRUE(toggle.isOn());
    tap({0, -200});
    EXPECT_FALSE(toggle.isOn());
}

TEST_F(Input, TypingGoesToTheFieldTappedLast) {
    auto& name = field("Name", {0, 200});
    auto& code = field("Code", {0, 0});
    code.contentType = engine::InputField::ContentType::IntegerNumber;
    std::string ended;
    name.onEndEdit.AddListener([&](const std::string& text) { ended = text; });

    // No field has been tapped yet, so this text must vanish; if it were kept for later, the name
    // below would not read "Ann".
    input.type(app, "lost");
    EXPECT_FALSE(input.editing());
    tap({0, 200});
    EXPECT_TRUE(input.editing());
    input.type(app, "Anna");
    input.backspace(app);
    EXPECT_EQ(name.text(), "Ann");

    // Another field takes the keyboard; the first one's editing ends.
    tap({0, 0});
    EXPECT_EQ(ended, "Ann");
    EXPECT_FALSE(name.focused());
    // An integer field drops the letter and keeps the digits around it, so "12a3" becomes "123".
    input.type(app, "12a3");
    EXPECT_EQ(code.text(), "123");
    EXPECT_EQ(name.text(), "Ann");

    input.submit(app);
    EXPECT_FALSE(code.focused());
    EXPECT_FALSE(input.editing());
    input.type(app, "4");
    EXPECT_EQ(code.text(), "123");
}

TEST_F(Input, ATapBesideTheFieldTakesTheKeyboardAway) {
    auto& name = field("Name", {0, 200});
    tap({0, 200});
    tap({0, -400});
    EXPECT_FALSE(name.focused());
    input.type(app, "x");
    EXPECT_EQ(name.text(), "");
}

TEST_F(Input, AFieldThatGoesAwayTakesNoMoreTyping) {
    auto& name = field("Name", {0, 200});
    tap({0, 200});
    {
        engine::App::Scope scope(app);
        name.element().SetActive(false);
    }
    // The router was editing this field when it was hidden, and no tap has told it otherwise. It
    // has to notice by itself, and the keys that follow must leave the text empty.
    EXPECT_FALSE(input.editing());
    input.type(app, "x");
    input.backspace(app);
    input.submit(app);
    EXPECT_EQ(name.text(), "");
    {
        engine::App::Scope scope(app);
        name.element().Destroy();
    }
    // Lets the world run once after Destroy, so the router is next used when the field it last
    // edited has been taken away.
    world.step();
    input.type(app, "x");
    input.submit(app);
    EXPECT_FALSE(input.editing());
}

// Two windows, the second drawn over the first: the keys go to the window of the field being
// typed in, and with none to the topmost window.
TEST_F(Input, TabReturnAndEscapeGoToTheWindowOfTheField) {
    std::vector<std::string> pressed;
    // Builds a form with fields A and B side by side and a submit and a close button that record
    // their window's name and their role, as in "below submit". The fields are 100 wide and 160
    // apart, so they do not overlap.
    const auto window = [&](const std::string& name, Vec2 at) -> engine::Form& {
        engine::App::Scope scope(app);
        Element& made = add(name, at);
        auto& form = made.add<engine::Form>();
        for (const char* field : {"A", "B"}) {
            Element& child = made.createChild(field);
            child.setPosition({std::string(field) == "A" ? -80.0f : 80.0f, 0});
            child.setSize({100, 40});
            form.addField(child.add<engine::InputField>());
        }
        for (const char* role : {"submit", "close"}) {
            auto& button = made.createChild(role).add<engine::Button>();
            // The name and role are captured by value because the listener runs long after this
            // call and its loop have ended; only the shared list is captured by reference.
            button.onClick.AddListener(
                [&pressed, name, role] { pressed.push_back(name + " " + role); });
            (std::string(role) == "submit" ? form.submitButton : form.closeButton) = button;
        }
        return form;
    };
    engine::Form& below = window("below", {0, 300});
    engine::Form& above = window("above", {0, -300});
    engine::InputField& a = *below.fields[0].field;
    engine::InputField& b = *below.fields[1].field;

    input.tab(app);
    EXPECT_TRUE(above.fields[0].field->focused()) << "nothing typed in: the topmost window";
    // Field A lies 80 to the left of its window's position, and the lower window sits at (0, 300).
    tap({-80, 300});
    EXPECT_TRUE(a.focused());
    EXPECT_FALSE(above.fields[0].field->focused());
    input.type(app, "x");
    input.tab(app);
    EXPECT_FALSE(a.focused());
    EXPECT_TRUE(b.focused());
    input.type(app, "y");
    EXPECT_EQ(a.text(), "x");
    EXPECT_EQ(b.text(), "y");
    input.tab(app);
    EXPECT_TRUE(a.focused()) << "round to the first";

    input.submit(app);
    EXPECT_FALSE(input.editing());
    input.escape(app);
    // Submit went to the lower window because its field A had the keyboard, and it ended the
    // editing. Escape then found no field and fell to the topmost window.
    EXPECT_EQ(pressed, (std::vector<std::string>{"below submit", "above close"}));
}

} // namespace
