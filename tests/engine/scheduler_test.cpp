/*
 * Checks the App's Scheduler, which runs named delayed calls and coroutines on virtual time. Both
 * are tied to a Lifetime: work is found and cancelled through its owner and dropped when the owner
 * is destroyed. Tests schedule work, advance the world, then compare trace lines stamped with the
 * clock in microseconds or with the frame count. No real time passes, so the stamps can be
 * compared exactly.
 */
#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// A recorder of what ran and when, on the App's clock.
struct Trace {
    App& app;
    std::vector<std::string> lines;
    std::function<void()> mark(std::string what) {
        // Captures this Trace by pointer and the text by copy, so the Trace must stay in place for
        // as long as a marked call may run.
        return [this, what] { lines.push_back(what + "@" + std::to_string(app.now())); };
    }
};

class SchedulerTest : public ::testing::Test {
  protected:
    World world;
    App& app = world.addApp({.name = "a", .seed = 1});
    Scheduler& scheduler = app.scheduler();
    Lifetime owner;
    Trace trace{app, {}};
};

TEST_F(SchedulerTest, NamedCallsRunAtTheirDueTimeInOrder) {
    scheduler.Invoke(owner, "late", 2.5, trace.mark("late"));
    scheduler.Invoke(owner, "early", 0.5, trace.mark("early"));
    scheduler.Invoke(owner, "same-a", 1.0, trace.mark("same-a"));
    // Same due time as same-a, so the order of scheduling decides which runs first.
    scheduler.Invoke(owner, "same-b", 1.0, trace.mark("same-b"));
    world.advance(5.0);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"early@500000", "same-a@1000000",
                                                     "same-b@1000000", "late@2500000"}));
    EXPECT_EQ(world.now(), 5'000'000);
}

TEST_F(SchedulerTest, AdvanceRunsExactlyTheCallsDueByThen) {
    scheduler.Invoke(owner, "in", 5.0, trace.mark("in"));
    // One microsecond after the limit of the first advance: 5000001 against 5000000. The next
    // advance moves the clock by just that one.
    scheduler.Invoke(owner, "out", 5.000001, trace.mark("out"));
    world.advance(5.0);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"in@5000000"}));
    world.advance(0.000001);
    EXPECT_EQ(trace.lines.back(), "out@5000001");
}

TEST_F(SchedulerTest, CancelByNameTouchesOnlyThatNameOfThatOwner) {
    Lifetime other;
    scheduler.Invoke(owner, "wait", 1.0, trace.mark("mine"));
    scheduler.Invoke(owner, "keep", 1.0, trace.mark("keep"));
    // Same name under another owner, which must survive the cancel below.
    scheduler.Invoke(other, "wait", 1.0, trace.mark("other"));
    EXPECT_TRUE(scheduler.IsInvoking(owner, "wait"));
    scheduler.CancelInvoke(owner, "wait");
    EXPECT_FALSE(scheduler.IsInvoking(owner, "wait"));
    EXPECT_TRUE(scheduler.IsInvoking(other, "wait"));
    world.advance(2.0);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"keep@1000000", "other@1000000"}));
    EXPECT_FALSE(scheduler.IsInvoking(owner, "keep"));
}

TEST_F(SchedulerTest, RepeatingCallKeepsItsRhythmUntilCancelled) {
    // First run after 0.1 s, then every 0.25 s: 100000, 350000 and 600000. The next would be at
    // 850000, beyond the 0.7 s advanced.
    scheduler.Invoke(owner, "tick", 0.1, trace.mark("tick"), 0.25);
    world.advance(0.7);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"tick@100000", "tick@350000", "tick@600000"}));
    scheduler.CancelInvoke(owner, "tick");
    world.advance(1.0);
    EXPECT_EQ(trace.lines.size(), 3u);
}

TEST_F(SchedulerTest, ZeroDelayScheduledWhileRunningWaitsForTheNextFrame) {
    scheduler.Invoke(owner, "first", 0.0, [&] {
        trace.lines.push_back("first@" + std::to_string(app.frameCount()));
        // Already due when it is scheduled, yet left for the next frame, so a call that keeps
        // scheduling itself with no delay cannot hold up a frame forever.
        scheduler.Invoke(owner, "second", 0.0, [&] {
            trace.lines.push_back("second@" + std::to_string(app.frameCount()));
        });
    });
    const auto frame = app.frameCount();
    world.advance(0.0);
    // Advancing by zero still runs one frame, which the second call needs.
    world.advance(0.0);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"first@" + std::to_string(frame + 1),
                                                     "second@" + std::to_string(frame + 2)}));
}

TEST_F(SchedulerTest, CallsOfAGoneOwnerNeverRun) {
    {
        Lifetime shortLived;
        scheduler.Invoke(shortLived, "gone", 1.0, trace.mark("gone"));
        EXPECT_TRUE(scheduler.IsInvoking(shortLived, "gone"));
    }
    world.advance(2.0);
    EXPECT_TRUE(trace.lines.empty());
    // The call is not merely skipped when due; its entry is gone too.
    EXPECT_EQ(scheduler.pendingCalls(), 0u);
}

TEST_F(SchedulerTest, CopiedLifetimeIsANewOwner) {
    scheduler.Invoke(owner, "x", 1.0, trace.mark("x"));
    // A copy has an identity of its own, so an object copied along with its Lifetime does not take
    // over the calls of the original.
    Lifetime copy = owner;
    EXPECT_FALSE(scheduler.IsInvoking(copy, "x"));
}

// The parameters are references, so the trace and app must outlive the routine. The waits add up
// to 0.5 + 1.25 + 0.25 = 2 s, hence the end at 2000000.
Routine waitsAddUp(Trace& trace, App& app) {
    trace.lines.push_back("begin@" + std::to_string(app.now()));
    co_await WaitSeconds(0.5);
    trace.lines.push_back("half@" + std::to_string(app.now()));
    co_await WaitSeconds(1.25);
    co_await WaitSeconds(0.25);
    trace.lines.push_back("end@" + std::to_string(app.now()));
}

TEST_F(SchedulerTest, RoutineWaitsAddUpOnVirtualTime) {
    scheduler.StartRoutine(owner, waitsAddUp(trace, app));
    // StartRoutine runs the body up to its first wait before it returns, so this line is there
    // with no time advanced.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"begin@0"}));
    world.advance(10.0);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"begin@0", "half@500000", "end@2000000"}));
    EXPECT_EQ(scheduler.liveRoutines(), 0u);
}

Routine frameAndCondition(Trace& trace, App& app, const bool& flag) {
    const auto start = app.frameCount();
    co_await NextFrame();
    trace.lines.push_back("frames:" + std::to_string(app.frameCount() - start));
    // Captures the flag by reference, so each check sees its present value.
    co_await WaitUntil([&flag] { return flag; });
    trace.lines.push_back("flag@" + std::to_string(app.now()));
}

TEST_F(SchedulerTest, RoutineWaitsForAFrameAndForACondition) {
    bool flag = false;
    scheduler.StartRoutine(owner, frameAndCondition(trace, app, flag));
    scheduler.Invoke(owner, "raise", 1.0, [&] { flag = true; });
    world.advance(3.0);
    ASSERT_EQ(trace.lines.size(), 2u);
    EXPECT_EQ(trace.lines[0], "frames:1");
    // The condition is checked in the frame the call raised it.
    EXPECT_EQ(trace.lines[1], "flag@1000000");
}

Routine forever(int& steps) {
    for (;;) {
        ++steps;
        co_await WaitSeconds(0.1);
    }
}

TEST_F(SchedulerTest, RoutinesEndWhenStoppedOrWhenTheirOwnerGoes) {
    int stopped = 0;
    int orphaned = 0;
    const auto id = scheduler.StartRoutine(owner, forever(stopped));
    auto shortLived = std::make_unique<Lifetime>();
    scheduler.StartRoutine(*shortLived, forever(orphaned));
    world.advance(0.25);
    // Steps at 0, 0.1 and 0.2 s make three; the next would come at 0.3 s.
    EXPECT_EQ(stopped, 3);
    EXPECT_EQ(orphaned, 3);
    scheduler.StopRoutine(id);
    shortLived.reset();
    world.advance(1.0);
    EXPECT_EQ(stopped, 3);
    EXPECT_EQ(orphaned, 3);
    EXPECT_FALSE(scheduler.IsRunning(id));
    EXPECT_EQ(scheduler.liveRoutines(), 0u);
}

// The id is taken by reference because it is not known until StartRoutine returns, and the body
// starts running before that. Waiting a frame first lets the caller store the id; read any
// earlier, it would still be 0.
Routine stopsItself(Scheduler& scheduler, const RoutineId& self, int& steps) {
    co_await NextFrame();
    ++steps;
    scheduler.StopRoutine(self);
    // Stopping does not cut the body off in mid-run. It goes on to this wait and is not resumed,
    // so the second step is not counted.
    co_await WaitSeconds(0.1);
    ++steps;
}

TEST_F(SchedulerTest, RoutineMayStopItself) {
    int steps = 0;
    RoutineId self = 0;
    self = scheduler.StartRoutine(owner, stopsItself(scheduler, self, steps));
    world.advance(1.0);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(scheduler.liveRoutines(), 0u);
}

} // namespace
} // namespace engine
