#pragma once

#include "engine/element.h"

// The menu's friends screen (its window "FriendsMenu", the entries' template, the removal
// confirmation) and the invitation dialog ("InvitationDialog"), wired to their controllers
// under `root`.
void buildFriendsScreen(engine::Element& root);
void buildInvitationDialog(engine::Element& root);
