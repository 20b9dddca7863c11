#pragma once

#include "engine/behaviour.h"
#include "engine/lifetime.h"

#include <functional>
#include <string>
#include <vector>

class GameGUIController;

namespace autoplay {

// Friendships made in a match the way a person makes them: with `addFriends`, opens the card of
// each other human seat once (its avatar) and presses ADD FRIEND; with `acceptRequests`, presses
// ACCEPT when another player's request shows; either way closes the window that tells how it
// went. Lives on a persistent element of the App beside the MatchAutoplay.
class FriendAutoplay : public engine::Behaviour {
  public:
    static constexpr const char* kStepCall = "friendStep";

    bool addFriends = false;
    bool acceptRequests = false;

  protected:
    void Update() override;

  private:
    GameGUIController* match();
    // Does `act` after a person's delay; one step at a time.
    void after(std::function<void()> act);
    // The avatar of the next human seat not asked yet, when a person could press it.
    void askNextOpponent(GameGUIController& controller);

    engine::Ref<GameGUIController> match_;
    std::vector<std::string> asked_; // in this match
    bool pending_ = false;
};

} // namespace autoplay
