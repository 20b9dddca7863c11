#pragma once

#include "engine/element.h"

// The sign-in scene ("LoginSplash"): the login screen with its sign-in buttons, the loading
// screen, the e-mail sign-in, registration and password-recovery windows, and, when the run
// has none yet, the long-lived "PlayFabManager", "FacebookManager" and
// "StaticGameVariablesContainer". Registered with App::registerScene.
void buildLoginScene(engine::Element& root);
