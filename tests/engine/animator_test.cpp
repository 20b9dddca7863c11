/*
 * Drives an Animator on virtual time with one state of half a second. Play starts the state,
 * advancing the world moves it on, and onStateEnd reports its name once the length has passed.
 */
#include "engine/animator.h"
#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class AnimatorTest : public ::testing::Test {
  protected:
    World world;
    App& app = world.addApp({.name = "a", .seed = 1});
    Element& element = app.sceneRoot().createChild("dice");
    Animator& animator = element.add<Animator>();
    std::vector<std::string> ended;
    void SetUp() override {
        animator.addState("RollDiceAnimation", 0.5);
        animator.onStateEnd.AddListener(
            [this](const std::string& s) { ended.push_back(s + "@" + std::to_string(app.now())); });
    }
};

TEST_F(AnimatorTest, StateEndsAfterItsLength) {
    animator.Play("RollDiceAnimation");
    EXPECT_TRUE(animator.isPlaying());
    world.advance(0.25);
    EXPECT_NEAR(animator.normalizedTime(), 0.5, 1e-9);
    world.advance(1.0);
    // The clock has reached 1.25 s, yet the stamp is 500000 microseconds: the end is reported at
    // the moment it falls due, not when advance finishes.
    EXPECT_EQ(ended, (std::vector<std::string>{"RollDiceAnimation@500000"}));
    EXPECT_FALSE(animator.isPlaying());
}

TEST_F(AnimatorTest, PlayingAgainRestartsAndDisablingStopsWithoutEnd) {
    animator.Play("RollDiceAnimation");
    world.advance(0.4);
    animator.Play("RollDiceAnimation");
    world.advance(0.4);
    EXPECT_TRUE(ended.empty());
    // The second Play at 0.4 s moved the end from 0.5 to 0.9 s. At 0.8 s nothing has ended, and
    // this last 0.1 s reaches it.
    world.advance(0.1);
    EXPECT_EQ(ended.size(), 1u);

    animator.Play("RollDiceAnimation");
    element.SetActive(false);
    world.advance(1.0);
    // Still one entry, since hiding the element drops the running state without telling listeners.
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(AnimatorTest, UnknownStateIsLoggedAndIgnored) {
    animator.Play("Spin");
    EXPECT_FALSE(animator.isPlaying());
    EXPECT_TRUE(app.log().contains("has no state \"Spin\""));
}

} // namespace
} // namespace engine
