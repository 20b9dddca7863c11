#pragma once

#include "engine/behaviour.h"
#include "engine/lifetime.h"

#include <functional>

class GameGUIController;

namespace autoplay {

// Plays the local seat of a match as a person would: throws the dice when it may be thrown,
// taps one of the highlighted pawns, each after a human delay; now and then looks away and
// lets the turn clock run out; and, when so drawn at the start, leaves the match at some
// moment in its middle. Lives on a persistent element of the player's App and finds the match
// controller (the scene element "GameGUIController") whenever a match scene is up.
class MatchAutoplay : public engine::Behaviour {
  public:
    static constexpr const char* kActCall = "act";
    static constexpr const char* kLeaveCall = "leave";

    // The chance, per decision, to do nothing at all until the turn moves on.
    double idleRate = 0;
    // The chance, drawn when the first turn is given, to leave before the match ends.
    double leaveRate = 0;
    // A leaver leaves this many seconds after the first turn at the latest.
    double latestLeaveSeconds = 1200;

    // The player left the match through its exit button.
    bool leftMatch() const { return left_; }

  protected:
    void Update() override;

  private:
    GameGUIController* match();
    void startMatch();
    // Acts after a delay drawn from [minSeconds, maxSeconds], unless the player looks away.
    void decide(double minSeconds, double maxSeconds, std::function<void()> act);
    void throwDice();
    void tapPawn();
    void leave();

    engine::Ref<GameGUIController> match_;
    bool started_ = false;
    bool pending_ = false;
    bool idling_ = false;
    bool left_ = false;
};

} // namespace autoplay
