#pragma once

#include "account/matchmaking_screen.h"

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

class ControlAvatars;

// The player's own seat on the matchmaking screen; random matchmaking and the private room's
// play button prepare the screen through it.
class SetMyData : public engine::Behaviour, public MatchPlayerPanel {
  public:
    engine::Ref<engine::Element> avatar; // the player's own picture
    engine::Ref<ControlAvatars> controlAvatars;
    engine::Ref<engine::Element> backButton; // the matchmaking screen's back button

    void MatchPlayer() override;
    void setBackButton(bool active) override;
};
