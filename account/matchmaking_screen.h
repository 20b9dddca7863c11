#pragma once

#include <string>

// What the room side of PlayFabManager shows on the matchmaking screen while a room fills up.
// The screen lives only in the menu scene; outside it PlayFabManager has none and skips these
// calls.
class MatchmakingScreen {
  public:
    virtual ~MatchmakingScreen() = default;

    // Opponent slot `index` now holds `id` (a human or a computer player). The screen shows the
    // seat and then hands the arrival to PlayFabManager::onPlayerJoined, which counts it.
    virtual void PlayerJoined(int index, const std::string& id) = 0;
    // Opponent slot `index` has been given up. The screen hides the seat and then calls
    // PlayFabManager::onPlayerDisconnected, which frees the slot.
    virtual void PlayerDisconnected(int index) = 0;
    // A room has been entered: the cancel button is shown in private rooms.
    virtual void setCancelButton() = 0;
    // The name of the room this client created: kept as the private code and shown.
    virtual void updateRoomID(const std::string& id) = 0;
    // The room could not be joined or was abandoned: the failed-to-join window.
    virtual void ShowJoinFailed(const std::string& reason) = 0;
    // The private room's start button, usable while two or more players are in the room.
    virtual void setPrivateStartEnabled(bool enabled) = 0;
    // The wait is over without a room (the room service cannot be reached): the screen closes.
    virtual void closeScreen() = 0;
};

// The player's own seat on the matchmaking screen (the menu's SetMyData), which random
// matchmaking prepares before it joins a room. Found on GameManager.matchPlayerObject.
class MatchPlayerPanel {
  public:
    virtual ~MatchPlayerPanel() = default;

    // Shows the player's picture and resets the matchmaking screen.
    virtual void MatchPlayer() = 0;
    // Shows or hides the matchmaking screen's back button.
    virtual void setBackButton(bool active) = 0;
};
