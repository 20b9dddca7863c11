/*
 * Runs turn clocks in simulated time and watches them from outside, through their fill, the events
 * of a warning sound and the times at which a fake controller is asked to end the turn. Showing a
 * clock's element starts it, advancing the world drains it, and hiding it refills it and lifts a
 * pause. The turn time comes from the shared GameManager, 20 s unless a test changes it. Clocks in
 * one test share the controller and the warning, so counts of plays are totals over all of them.
 */
#include "board/turn_interfaces.h"
#include "core/game_manager.h"
#include "match/update_player_timer.h"

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The match controller as the clocks see it: it records when it is asked to end the turn.
class FakeMatchController : public engine::Behaviour, public MatchTurn {
  public:
    std::vector<std::int64_t> finishTurnAtMs;

    // The app's time is in microseconds; dividing by 1000 gives the milliseconds the tests
    // compare. The turn is never passed on, so a clock that has run out stays in that state and
    // can be seen asking again.
    void SendFinishTurn() override { finishTurnAtMs.push_back(app().now() / 1000); }
    void PauseTimers() override {}
    void restartTimer() override {}
    int GetCurrentPlayerIndex() const override { return 0; }
    void FinishedGame() override {}
    void PlayMyTurnSound() override {}
};

// One seat's clock, hidden until shown, with its warning sound on a separate element so that
// the clock's own handling of the sound is what the test sees.
class TimerTest : public ::testing::Test {
  protected:
    FakeMatchController& makeController() {
        return app.sceneRoot().createChild("GUIController").add<FakeMatchController>();
    }
    engine::AudioSource& makeWarning() {
        auto& source = app.sceneRoot().createChild("Sounds").add<engine::AudioSource>();
        source.clip = "time_warning";
        return source;
    }
    UpdatePlayerTimer& makeClock(const std::string& name, bool mine) {
        engine::Element& clockElement = app.sceneRoot().createChild(name);
        // Hidden before the component is added, so that its fields are filled in by the time
        // show() sets it running.
        clockElement.SetActive(false);
        auto& clock = clockElement.add<UpdatePlayerTimer>();
        clock.myTimer = mine;
        clock.audioSources = {warning};
        clock.GUIController = controller->element();
        return clock;
    }

    static void show(UpdatePlayerTimer& clock) { clock.element().SetActive(true); }
    static void hide(UpdatePlayerTimer& clock) { clock.element().SetActive(false); }
    static float fill(const UpdatePlayerTimer& clock) { return clock.element().fillAmount(); }

    // The warning's plays and stops, each as "Play@ms" or "Stop@ms".
    std::vector<std::string> warningEvents() const {
        std::vector<std::string> seen;
        // Events from other sources are skipped, and the log's order is kept, so index 0 is the
        // earliest event of the warning.
        for (const auto& event : app.audio().events())
            if (event.source == warning->element().path())
                seen.push_back(
                    std::string(event.kind == engine::AudioEvent::Kind::Play ? "Play" : "Stop") +
                    "@" + std::to_string(event.time / 1000));
        return seen;
    }
    std::size_t warningPlays() const {
        std::size_t plays = 0;
        for (const auto& event : warningEvents())
            plays += event.starts_with("Play") ? 1 : 0;
        return plays;
    }

    // Members are initialised in this order and it must be kept: makeController and makeWarning
    // need app, and makeClock reads both controller and warning. Moving mine above them would make
    // it read pointers not yet set.
    engine::World world;
    engine::App& app = world.addApp({.name = "timer", .seed = 1});
    engine::App::Scope scope{app};
    GameManager& game = GameManager::Instance();
    FakeMatchController* controller = &makeController();
    engine::AudioSource* warning = &makeWarning();
    UpdatePlayerTimer& mine = makeClock("MyTimer", true);
};

// The time of an event written "what@ms", in milliseconds.
std::int64_t msOf(const std::string& event) {
    // "Play@15000" gives 15000. Without an '@', npos + 1 wraps to 0 and stoll throws on the word.
    return std::stoll(event.substr(event.find('@') + 1));
}

TEST_F(TimerTest, LocalClockEmptiesAfterTheTurnTimeWarningBelowAQuarterThenAsksEveryFrame) {
    show(mine);
    world.advance(14.9);
    // After 14.9 of 20 s, 5.1 s are left: 5.1 / 20 = 0.255. The tolerance of 0.002 is 40 ms of
    // turn time.
    EXPECT_NEAR(fill(mine), 0.255f, 0.002f);
    EXPECT_TRUE(warningEvents().empty()) << "more than a quarter is left";

    // At 15.1 s the fill has crossed 0.25, which is 5 s of 20.
    world.advance(0.2);
    // A fatal check, because the next line would index an empty vector if no event had come.
    ASSERT_EQ(warningEvents().size(), 1u);
    EXPECT_NEAR(msOf(warningEvents()[0]), 15000, 20) << "the warning starts with 5 s left";
    EXPECT_TRUE(mine.timeSoundsStarted);

    world.advance(4.85); // 19.95 s
    EXPECT_GT(fill(mine), 0.0f);
    EXPECT_TRUE(controller->finishTurnAtMs.empty());

    world.advance(0.1); // 20.05 s
    EXPECT_EQ(fill(mine), 0.0f);
    ASSERT_FALSE(controller->finishTurnAtMs.empty());
    EXPECT_NEAR(controller->finishTurnAtMs.front(), 20000, 20);
    ASSERT_EQ(warningEvents().size(), 2u);
    EXPECT_EQ(warningEvents()[1].substr(0, 4), "Stop") << "an empty clock silences its warning";
    EXPECT_NEAR(msOf(warningEvents()[1]), 20000, 20);

    // Nobody takes the turn away (the controller cannot pass it): the clock keeps asking.
    const std::size_t asked = controller->finishTurnAtMs.size();
    // The requests have to go on for as long as the clock is empty, yet the warning must not start
    // again with them.
    world.advance(1.0);
    EXPECT_GE(controller->finishTurnAtMs.size() - asked, 55u) << "about once per frame";
    EXPECT_EQ(fill(mine), 0.0f);
    EXPECT_EQ(warningPlays(), 1u);
}

TEST_F(TimerTest, RemoteClockRunsEmptyWithoutEndingTheTurn) {
    UpdatePlayerTimer& theirs = makeClock("TheirTimer", false);
    show(theirs);
    // Five seconds past the turn time, so a request from this clock would have been recorded by
    // now. The warning still sounds and stops as it does for a local clock.
    world.advance(25);
    EXPECT_EQ(fill(theirs), 0.0f);
    EXPECT_TRUE(controller->finishTurnAtMs.empty()) << "that seat's own client ends its turn";
    EXPECT_EQ(warningPlays(), 1u);
    EXPECT_FALSE(warning->isPlaying());
}

TEST_F(TimerTest, TurnTimeIsTakenFromTheSharedState) {
    // The clock was already built by the fixture, so the new value has to be picked up later than
    // its creation.
    game.playerTime = 10;
    show(mine);
    world.advance(9.9);
    EXPECT_TRUE(controller->finishTurnAtMs.empty());
    world.advance(0.2);
    ASSERT_FALSE(controller->finishTurnAtMs.empty());
    EXPECT_NEAR(controller->finishTurnAtMs.front(), 10000, 20);
    EXPECT_FLOAT_EQ(mine.playerTime, 10);
}

TEST_F(TimerTest, WarningSoundsOncePerClockForTheWholeMatch) {
    UpdatePlayerTimer& theirs = makeClock("TheirTimer", false);
    show(mine);
    // 4 s of 20 are left, a fill of 0.2.
    world.advance(16); // first turn: below a quarter
    EXPECT_EQ(warningPlays(), 1u);

    hide(mine); // the turn passed
    EXPECT_FLOAT_EQ(fill(mine), 1.0f);
    EXPECT_FALSE(warning->isPlaying());
    show(theirs);
    // The second play comes from the same audio source but another clock, so the mark for having
    // warned belongs to the clock and not to the sound.
    world.advance(16);
    EXPECT_EQ(warningPlays(), 2u) << "another clock has its own warning";
    hide(theirs);

    show(mine); // a later turn, with a refill in the middle of it
    world.advance(16);
    // Refilled without being hidden, so the clock drops below a quarter once more within the same
    // turn. Neither hiding nor restarting clears timeSoundsStarted, and the count stays at 2.
    mine.restartTimer();
    world.advance(16);
    EXPECT_EQ(warningPlays(), 2u) << "this clock has already warned in this match";
    EXPECT_TRUE(mine.timeSoundsStarted);
}

TEST_F(TimerTest, RestartGivesAFullTurnTimeAgain) {
    show(mine);
    world.advance(12); // the throw
    mine.Pause();      // the dice rolls
    world.advance(1);
    // Restarting lifts the pause as well as refilling. The clock then runs out at 12 + 1 + 20 = 33
    // s.
    mine.restartTimer(); // the throw has landed: now a pawn must be chosen
    EXPECT_FLOAT_EQ(fill(mine), 1.0f);
    EXPECT_FALSE(mine.paused);
    world.advance(19.9);
    EXPECT_TRUE(controller->finishTurnAtMs.empty()) << "a further 20 s to choose";
    world.advance(0.2);
    ASSERT_FALSE(controller->finishTurnAtMs.empty());
    EXPECT_NEAR(controller->finishTurnAtMs.front(), 33000, 20);
}

TEST_F(TimerTest, PausedClockStandsStillAndSilencesItsWarning) {
    show(mine);
    world.advance(16);
    ASSERT_TRUE(warning->isPlaying());
    mine.Pause();
    EXPECT_FALSE(warning->isPlaying());
    const float stood = fill(mine);
    // Longer than a whole turn, so a clock that went on running would be empty and would have
    // asked for the turn to end.
    world.advance(30);
    EXPECT_FLOAT_EQ(fill(mine), stood);
    EXPECT_TRUE(controller->finishTurnAtMs.empty());

    hide(mine); // hiding also releases the pause
    EXPECT_FALSE(mine.paused);
    EXPECT_FLOAT_EQ(fill(mine), 1.0f);
    show(mine);
    world.advance(1);
    EXPECT_LT(fill(mine), 1.0f) << "a shown clock runs from full";
}

TEST_F(TimerTest, BackgroundedAppUsesUpNoTurnTime) {
    show(mine);
    world.advance(5);
    const float before = fill(mine);
    app.setPaused(true);
    world.advance(60);
    EXPECT_FLOAT_EQ(fill(mine), before);
    app.setPaused(false);
    // 5 + 15.1 = 20.1 s in the foreground is just past the turn time; the 60 s in between count
    // for nothing.
    world.advance(15.1);
    EXPECT_FALSE(controller->finishTurnAtMs.empty());
}

TEST_F(TimerTest, ClockWithoutControllerSaysSoAndStillEmpties) {
    engine::Element& clockElement = app.sceneRoot().createChild("Orphan");
    clockElement.SetActive(false);
    // GUIController and audioSources are left unset. Since myTimer is true, the clock also reaches
    // the point where it would ask a controller to end the turn, and it has to get past that
    // without one.
    auto& orphan = clockElement.add<UpdatePlayerTimer>();
    orphan.myTimer = true;
    show(orphan);
    // Checked before any time is advanced, so the message has to come from showing the clock, not
    // from its running out.
    EXPECT_TRUE(app.log().contains("has no match controller"));
    world.advance(21);
    EXPECT_EQ(fill(orphan), 0.0f);
}

} // namespace
