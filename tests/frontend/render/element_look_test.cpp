/*
 * Checks how widgets and state decide an element's shown text, its picture, its greying and
 * whether it takes taps. Each test starts from one bare element and asks again after each change.
 */
#include "frontend/render/element_look.h"

#include "engine/app.h"
#include "engine/widgets.h"
#include "engine/world.h"

#include <gtest/gtest.h>

namespace {

using engine::InputField;

struct Look : testing::Test {
    // Members are initialised in this order: app comes from world, and scope and element need app.
    engine::World world;
    engine::App& app = world.addApp({.name = "look", .seed = 1});
    engine::App::Scope scope{app};
    engine::Element& element = app.sceneRoot().createChild("Field");
};

TEST_F(Look, APasswordIsShownMaskedOneMarkPerCharacter) {
    auto& field = element.add<InputField>();
    field.contentType = InputField::ContentType::Password;
    // The accented letter takes two bytes in UTF-8 but must give one mark, so seven bytes become
    // six marks.
    field.setText("s3cr\u00e9t");
    EXPECT_EQ(frontend::textShown(element), "\u2022\u2022\u2022\u2022\u2022\u2022");
    field.contentType = InputField::ContentType::Standard;
    EXPECT_EQ(frontend::textShown(element), "s3cr\u00e9t");
}

TEST_F(Look, ATextWithAButtonAndNoPictureIsDrawnOnAButton) {
    element.setText("EXIT");
    EXPECT_EQ(frontend::pictureShown(element), "");
    element.add<engine::Button>();
    EXPECT_EQ(frontend::pictureShown(element), "button");
    // A picture set on the element wins over the button's default.
    element.setPicture("window");
    EXPECT_EQ(frontend::pictureShown(element), "window");
}

TEST_F(Look, OnlyAControlThatCannotBeUsedIsGreyed) {
    EXPECT_FALSE(frontend::greyedOut(element)) << "a plain picture";
    auto& toggle = element.add<engine::Toggle>();
    EXPECT_FALSE(frontend::greyedOut(element));
    EXPECT_TRUE(frontend::toggleOff(element));
    toggle.setIsOn(true);
    EXPECT_FALSE(frontend::toggleOff(element));
    element.setInteractable(false);
    EXPECT_TRUE(frontend::greyedOut(element));
    EXPECT_FALSE(frontend::takesTaps(element));
}

} // namespace
