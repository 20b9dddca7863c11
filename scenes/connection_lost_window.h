#pragma once

#include "engine/element.h"

// The connection-lost window, made under `root` unless one is alive already: it moves to the
// elements that outlive scene loads, so the login scene's (or, in a run that starts at the
// menu, the menu's) serves the whole run, the match included.
void buildConnectionLostWindow(engine::Element& root);
