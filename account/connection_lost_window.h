#pragma once

#include <string_view>

// The window telling the player that the game server cannot be reached. It lives across scene
// loads on the element named ElementName (the menu's ConnectionLostController); the room side
// and the sign-in, which sit below the screens, show it through this interface.
class ConnectionLostWindow {
  public:
    static constexpr std::string_view ElementName = "ConnectionLostWindow";

    virtual ~ConnectionLostWindow() = default;
    virtual void showDialog() = 0;
};
