#pragma once

#include <map>
#include <string>

// A room as the realtime service's lobby describes it.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = false;
    std::map<std::string, std::string> properties; // the room's lobby-visible custom properties
};
