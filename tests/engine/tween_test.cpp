/*
 * Runs tweens on a simulated clock with 0.01 s frames and checks the values they hand out, when
 * they complete and what stops them. Starting a tween only registers it with the app; advancing
 * the world drives its callbacks for as long as its Lifetime exists.
 */
#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class TweenTest : public ::testing::Test {
  protected:
    World world{0.01};
    App& app = world.addApp({.name = "a", .seed = 1});
    Lifetime owner;
};

TEST_F(TweenTest, LinearValueReachesItsEndExactlyOnTime) {
    std::vector<Vec2> seen;
    // Zero is a valid time, so -1 stands for not completed.
    Micros completedAt = -1;
    app.tweens().value(
        owner, Vec2{0, 0}, Vec2{10, -20}, 0.13, Ease::Linear, [&](Vec2 v) { seen.push_back(v); },
        [&] { completedAt = app.now(); });
    world.advance(0.05);
    ASSERT_FALSE(seen.empty());
    // At 0.05 of 0.13 s the share is about 0.385, which gives x near 3.85 and y near -7.69.
    EXPECT_NEAR(seen.back().x, 10 * 0.05 / 0.13, 1e-4);
    EXPECT_NEAR(seen.back().y, -20 * 0.05 / 0.13, 1e-4);
    world.advance(1.0);
    EXPECT_EQ(completedAt, toMicros(0.13));
    EXPECT_EQ(seen.back(), (Vec2{10, -20}));
    EXPECT_EQ(app.tweens().count(), 0u);
}

TEST_F(TweenTest, StepsChainedFromCompletionsAddUp) {
    int finished = 0;
    // Captures itself by reference, so it must outlive the running tweens.
    std::function<void()> next = [&] {
        if (++finished < 6)
            app.tweens().value(
                owner, 0.0f, 1.0f, 0.13, Ease::Linear, [](float) {}, next);
    };
    app.tweens().value(
        owner, 0.0f, 1.0f, 0.13, Ease::Linear, [](float) {}, next);
    world.runUntil([&] { return finished == 6; }, 10.0);
    // A frame lost between one completion and the next start would show here: six times 130,000 is
    // 780,000 microseconds.
    EXPECT_EQ(app.now(), 6 * toMicros(0.13));
}

TEST_F(TweenTest, CancelledOrOrphanedTweensStop) {
    int updates = 0;
    bool completed = false;
    auto shortLived = std::make_unique<Lifetime>();
    const auto id = app.tweens().value(
        owner, 0.0f, 1.0f, 1.0, Ease::Linear, [&](float) { ++updates; }, [&] { completed = true; });
    app.tweens().value(
        *shortLived, 0.0f, 1.0f, 1.0, Ease::Linear, [&](float) { ++updates; },
        [&] { completed = true; });
    // Both tweens stop before any time passes, so zero updates also means that starting one does
    // not call its update function at once.
    app.tweens().cancel(id);
    shortLived.reset();
    world.advance(2.0);
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(completed);
}

} // namespace
} // namespace engine
