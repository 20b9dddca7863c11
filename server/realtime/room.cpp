/*
 * Builds what clients are shown of a room and tests its properties against a filter, without
 * changing the room.
 */
#include "server/realtime/room.h"

namespace realtime {

RoomInfo Room::info() const {
    RoomInfo info{name, static_cast<int>(members.size()), maxPlayers, isOpen, {}};
    // A listed name without a matching custom property is left out, not sent as an empty value.
    for (const std::string& key : lobbyProperties) {
        if (auto it = customProperties.find(key); it != customProperties.end()) {
            info.lobbyProperties.insert(*it);
        }
    }
    return info;
}

JoinedRoom Room::snapshotFor(int localActor) const {
    JoinedRoom joined{name,   localActor, masterActor,      maxPlayers,
                      isOpen, isVisible,  customProperties, {}};
    for (const auto& [number, member] : members) {
        joined.actors.push_back(member.actor);
    }
    return joined;
}

// Extra properties of the room are ignored, so an empty filter matches every room.
bool Room::matches(const Properties& expected) const {
    for (const auto& [key, value] : expected) {
        auto it = customProperties.find(key);
        if (it == customProperties.end() || it->second != value) {
            return false;
        }
    }
    return true;
}

} // namespace realtime
