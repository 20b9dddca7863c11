#pragma once

#include "server/realtime/hub_types.h"
#include "wire/room_messages.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace realtime {

// One room's state: its members by actor number and the networked objects they own.
struct Room {
    struct Member {
        SessionId session = 0;
        Actor actor;
    };
    struct NetworkObject {
        int objectId = 0;
        std::string templateName;
        int ownerActor = 0;
    };

    std::string name;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    Properties customProperties;
    std::set<std::string> lobbyProperties;
    std::map<int, Member> members; // by actor number: arrival order
    std::vector<NetworkObject> objects;
    int masterActor = 0;
    int nextActor = 1;
    int nextObjectId = 1;

    bool isFull() const { return static_cast<int>(members.size()) >= maxPlayers; }
    RoomInfo info() const;
    JoinedRoom snapshotFor(int localActor) const;
    // True when every expected property is present with an equal value.
    bool matches(const Properties& expected) const;
};

} // namespace realtime
