#pragma once

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

// The login scene's first screen: the loading screen when the device remembers how the player
// signed in (that sign-in then runs by itself), the login screen otherwise. It also shows on
// each sign-in button the coins a new account of that kind starts with.
class StartScriptController : public engine::Behaviour {
  public:
    engine::Ref<engine::Element> splashCanvas;
    engine::Ref<engine::Element> LoginCanvas;
    engine::Ref<engine::Element> fbLoginCoinText;
    engine::Ref<engine::Element> guestLoginCoinText;

  protected:
    // On creation rather than at the first frame, so that a remembered sign-in that has to
    // change the screen at once (FacebookManager, created after it) has the last word.
    void Awake() override;
};
