/*
 * Checks that apps in one world share a clock but no state, and that scheduled and posted calls
 * run at the right time with their own app current. Tests move the world by seconds, while
 * app.now() and log times count microseconds. Outside such calls no app is current unless a Scope
 * sets one.
 */
#include "engine/app.h"
#include "engine/behaviour.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {
namespace {

// Per-App state made on first use, as the game's shared state is.
struct Counter {
    int value = 0;
    // Read during construction, so single() must make its app current first, even when called from
    // outside any app.
    std::string madeIn = App::current().name();
};

// A behaviour that overrides Update makes the world run regular frames; without one the clock may
// jump.
class Ticker : public Behaviour {
  public:
    int frames = 0;

  protected:
    void Update() override { ++frames; }
};

TEST(WorldTest, AppsInOneWorldNeverShareState) {
    World world;
    App& a = world.addApp({.name = "a", .seed = 1});
    App& b = world.addApp({.name = "b", .seed = 1});
    a.single<Counter>().value = 5;
    EXPECT_EQ(b.single<Counter>().value, 0);
    EXPECT_EQ(a.single<Counter>().madeIn, "a");
    EXPECT_EQ(b.single<Counter>().madeIn, "b");
    EXPECT_EQ(&a.single<Counter>(), &a.single<Counter>());

    std::string seenA;
    std::string seenB;
    // Both calls have the same name and due time, so neither may replace the other or run under
    // the wrong app.
    a.scheduler().Invoke(a.sceneRoot().lifetime(), "x", 1.0,
                         [&] { seenA = App::current().name(); });
    b.scheduler().Invoke(b.sceneRoot().lifetime(), "x", 1.0,
                         [&] { seenB = App::current().name(); });
    a.settings().SetInt("k", 1);
    world.advance(1.0);
    EXPECT_EQ(seenA, "a");
    EXPECT_EQ(seenB, "b");
    EXPECT_FALSE(b.settings().HasKey("k"));
    EXPECT_EQ(App::currentOrNull(), nullptr);
}

TEST(WorldTest, ClockJumpsWhenNothingNeedsFrames) {
    World world;
    App& app = world.addApp({.name = "a", .seed = 1});
    world.advance(0.1); // let construction settle
    const auto before = app.frameCount();
    app.scheduler().Invoke(app.sceneRoot().lifetime(), "far", 600.0, [] {});
    world.advance(1000.0);
    // The clock crosses 1000 s in a few frames, as the call at 600.1 s is the one thing due on the
    // way.
    EXPECT_LE(app.frameCount() - before, 3u);

    EXPECT_FALSE(world.jumpToNextDue());
    app.scheduler().Invoke(app.sceneRoot().lifetime(), "next", 2.0, [] {});
    EXPECT_TRUE(world.jumpToNextDue());
    // The refused jump left the clock at 1000.1 s, so the call 2 s later is due at 1002.1.
    EXPECT_EQ(world.time(), 1002.1);
}

TEST(WorldTest, UpdatingBehavioursGetFixedFramesAndCallsStillRunOnTime) {
    World world(0.1);
    App& app = world.addApp({.name = "a", .seed = 1});
    auto& ticker = app.sceneRoot().createChild("t").add<Ticker>();
    Micros ranAt = -1;
    // Due between the frames at 0.2 and 0.3 s, so waiting for the next regular frame would make it
    // late.
    app.scheduler().Invoke(ticker.lifetime(), "odd", 0.25, [&] { ranAt = app.now(); });
    world.advance(1.0);
    EXPECT_EQ(ranAt, 250'000);
    // Ten frames of 0.1 s, plus the one cut short at 0.25 s.
    EXPECT_EQ(ticker.frames, 11);
}

TEST(WorldTest, PostedCallsFromAnotherThreadRunOnTheMainThreadInTheNextFrame) {
    World world;
    App& app = world.addApp({.name = "a", .seed = 1});
    std::thread::id ranOn;
    std::string currentName;
    std::thread worker([&] {
        app.post([&] {
            ranOn = std::this_thread::get_id();
            currentName = App::current().name();
        });
    });
    // Joining first makes sure the call is queued before the step, which then runs it on this
    // thread. The plain variables therefore need no lock.
    worker.join();
    world.step();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(currentName, "a");
}

TEST(WorldTest, RunUntilStopsAtTheConditionOrTheLimit) {
    World world;
    App& app = world.addApp({.name = "a", .seed = 1});
    bool done = false;
    app.scheduler().Invoke(app.sceneRoot().lifetime(), "done", 3.0, [&] { done = true; });
    EXPECT_TRUE(world.runUntil([&] { return done; }, 10.0));
    EXPECT_EQ(world.time(), 3.0);
    // The limit counts from the present time, so 2 s from 3.0 ends at 5.0.
    EXPECT_FALSE(world.runUntil([] { return false; }, 2.0));
    EXPECT_EQ(world.time(), 5.0);
}

TEST(WorldTest, LogLinesCarryTheirTimeAndReachTheSink) {
    World world;
    std::vector<std::string> sunk;
    App& app = world.addApp(
        {.name = "a", .seed = 1, .logSink = [&](const Log::Line& l) { sunk.push_back(l.text); }});
    world.advance(2.0);
    {
        // Debug::Log writes to the log of the current app. Once this scope closes there is none,
        // and the same call throws.
        App::Scope scope(app);
        Debug::Log("Create Room: ClassicTwoPlayer500");
    }
    EXPECT_TRUE(app.log().has("Create Room: ClassicTwoPlayer500"));
    EXPECT_EQ(app.log().lines().back().time, 2'000'000);
    EXPECT_EQ(sunk, (std::vector<std::string>{"Create Room: ClassicTwoPlayer500"}));
    EXPECT_THROW(Debug::Log("no app"), std::logic_error);
}

} // namespace
} // namespace engine
