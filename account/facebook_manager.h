#pragma once

#include "engine/behaviour.h"

// The long-lived controller of the login screen's choices: which sign-in path to take, the
// login scene's windows, and the entry point of random matchmaking. Created with the login
// scene, it stays across scene loads until the user is switched, and registers itself as
// GameManager.facebookManager.
class FacebookManager : public engine::Behaviour {
  public:
    // Prepares the matchmaking screen (the player's picture, its reset, its back button) and
    // joins a random room for the table choice.
    void startRandomGame();

  protected:
    void Awake() override;
};
