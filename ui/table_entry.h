#pragma once

// The steps every way to a table shares: the balance check and the start of random matchmaking.

// True when the player's coins cover `stake`; otherwise the menu's not-enough-coins window is
// shown. The stake itself is taken only when the match starts.
bool coinsCoverStake(int stake);

// Shows the matchmaking screen and joins a random room for the table choice.
void startRandomMatchmaking();
