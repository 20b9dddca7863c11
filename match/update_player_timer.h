#pragma once

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

#include <vector>

class MatchTurn;

// A seat's turn clock: a ring that empties over the time allowed for one decision. The match
// controller shows the clock of the seat whose turn it is and hides the others; the board side
// pauses and refills it while the turn goes on. Only the local player's clock ends a turn.
class UpdatePlayerTimer : public engine::Behaviour {
  public:
    // Scene data. The ring is drawn as much as its fill amount; unset, it is the clock's own
    // element.
    engine::Ref<engine::Element> timer;
    float playerTime = 20; // seconds for a full ring; taken from GameManager each frame
    bool paused = false;
    // The low-time warning has sounded on this clock. Kept for the whole match, so the warning
    // comes at most once per clock, not once per turn.
    bool timeSoundsStarted = false;
    std::vector<engine::Ref<engine::AudioSource>> audioSources; // element 0: the low-time warning
    bool myTimer = false;                                       // the local player's clock (slot 0)
    engine::Ref<engine::Element> GUIController; // carries the match controller (a MatchTurn)

    // The ring stands still; the warning stops.
    void Pause();
    // A full ring, running.
    void restartTimer();
    // One frame of a running clock, `seconds` long.
    void updateClock(double seconds);

  protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    MatchTurn* matchTurn() const;
    void stopWarning();
};
