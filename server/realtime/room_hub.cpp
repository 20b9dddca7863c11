/*
 * Runs the rooms, the lobby and the requests of connected sessions. A request finds its client
 * through onMaster or inRoom, checks limits, changes the room and queues messages in the session
 * table; once past that guard it ends with settle. A client refers to its room by name and a room
 * to its members by session, so enter and removeFromRoom update both sides together. Changes that
 * can affect the lobby only set lobbyStale_, and settle turns that into at most one new list per
 * round.
 */
#include "server/realtime/room_hub.h"

#include <utility>

namespace realtime {

// The limits are read from config_, as the parameter has been moved from by then. This relies on
// config_ being declared before sessions_, because members are initialised in declaration order.
RoomHub::RoomHub(RoomHubConfig config)
    : config_(std::move(config)),
      sessions_(config_.limits.queueCapacity, config_.limits.heartbeatTimeout) {}

Result<SessionId> RoomHub::connect(const Credentials& credentials, Time now) {
    Result<SessionId> admitted =
        admitSession(sessions_, config_.verifyToken, config_.identity, config_.limits, credentials,
                     now, "room", [this] { settle(); });
    const SessionId* added = std::get_if<SessionId>(&admitted);
    if (added == nullptr) {
        return admitted;
    }
    const SessionId session = *added;
    // A fresh Client has no room, which is what onMaster takes as being on the master server.
    // Without this entry every request of the session would be ignored.
    clients_[session] = Client{};
    sessions_.send(session, ConnectedToMaster{});
    return session;
}

void RoomHub::close(SessionId session) {
    // A session that is no longer live is not departed here; settle handles the departures the
    // table has collected.
    if (sessions_.live(session) != nullptr) {
        depart(session);
    }
    sessions_.erase(session);
    settle();
}

void RoomHub::heartbeat(SessionId session, Time now) {
    if (auto* entry = sessions_.live(session)) {
        entry->lastHeard = now;
    }
}

void RoomHub::tick(Time now) {
    // Rooms are left alone in this loop; the departures that follow are worked off together in
    // settle.
    for (SessionId session : sessions_.silentAt(now)) {
        sessions_.end(session, "No heartbeat within the timeout; reconnect.");
    }
    settle();
}

std::vector<RoomMessage> RoomHub::drain(SessionId session) {
    return sessions_.drain(session);
}

void RoomHub::fail(SessionId session, RoomRequest request, HubError code, std::string message) {
    sessions_.send(session, RequestFailed{request, Failure{code, std::move(message)}});
}

// A session that is not live or has no client entry gives nullptr without a message; only a client
// already in a room is told why.
RoomHub::Client* RoomHub::onMaster(SessionId session, RoomRequest request) {
    auto it = clients_.find(session);
    if (sessions_.live(session) == nullptr || it == clients_.end()) {
        return nullptr;
    }
    if (it->second.room) {
        fail(session, request, HubError::InvalidRequest, "Leave the current room first.");
        return nullptr;
    }
    return &it->second;
}

RoomHub::Client* RoomHub::inRoom(SessionId session, RoomRequest request) {
    auto it = clients_.find(session);
    if (sessions_.live(session) == nullptr || it == clients_.end()) {
        return nullptr;
    }
    if (!it->second.room) {
        fail(session, request, HubError::InvalidRequest, "Join a room first.");
        return nullptr;
    }
    return &it->second;
}

void RoomHub::joinLobby(SessionId session) {
    Client* client = onMaster(session, RoomRequest::JoinLobby);
    if (client == nullptr) {
        return;
    }
    client->inLobby = true;
    sessions_.send(session, JoinedLobby{});
    // The newcomer is given the last published list directly, because publish sends nothing while
    // the list stays the same. If the list is stale, settle follows up with the new one.
    sessions_.replace(session, RoomList{publishedList_});
    settle();
}

void RoomHub::createRoom(SessionId session, const RoomOptions& options) {
    Client* client = onMaster(session, RoomRequest::CreateRoom);
    if (client == nullptr) {
        return;
    }
    const RoomLimits& limits = config_.limits;
    auto refuse = [&](HubError code, std::string message) {
        fail(session, RoomRequest::CreateRoom, code, std::move(message));
        settle();
    };
    if (options.name.size() > limits.maxRoomNameLength) {
        return refuse(HubError::LimitExceeded, "The room name is too long; choose a shorter one.");
    }
    if (options.maxPlayers < 1 || options.maxPlayers > limits.maxPlayersPerRoom) {
        return refuse(HubError::LimitExceeded, "The player limit is out of range.");
    }
    if (auto failure = checkProperties(options.customProperties, limits.properties)) {
        return refuse(failure->code, failure->message);
    }
    if (options.lobbyProperties.size() > limits.properties.maxCount) {
        return refuse(HubError::LimitExceeded, "Too many lobby-listed properties; use fewer.");
    }
    // Counts what the lobby list would carry for this room: listing "map" with the text "forest"
    // adds 3 + 6 = 9 bytes, while a listed name without a property adds only its own length.
    std::size_t listedBytes = 0;
    for (const std::string& key : options.lobbyProperties) {
        if (key.empty() || key.size() > limits.properties.maxKeyLength) {
            return refuse(HubError::LimitExceeded, "A lobby property name is empty or too long.");
        }
        auto value = options.customProperties.find(key);
        listedBytes +=
            key.size() + (value == options.customProperties.end() ? 0 : contentSize(value->second));
    }
    if (listedBytes > limits.maxLobbyPropertyBytes) {
        return refuse(HubError::LimitExceeded,
                      "The lobby-listed properties are too large; list fewer or shorter ones.");
    }
    if (rooms_.size() >= limits.maxRooms) {
        return refuse(HubError::LimitExceeded, "No more rooms can be opened; try again later.");
    }
    const std::string name = options.name.empty() ? freshRoomName() : options.name;
    // Without this check rooms_[name] below would return the existing room and overwrite its
    // settings. Generated names are already unused, so only chosen names can be refused here.
    if (rooms_.contains(name)) {
        return refuse(HubError::NameTaken, "A room of that name exists; choose another name.");
    }
    Room& room = rooms_[name];
    room.name = name;
    room.maxPlayers = options.maxPlayers;
    room.isOpen = options.isOpen;
    room.isVisible = options.isVisible;
    room.customProperties = options.customProperties;
    room.lobbyProperties = options.lobbyProperties;
    // The creator enters in the same call, so no room is left without members, and as the first to
    // enter becomes its master.
    enter(session, *client, room);
    settle();
}

void RoomHub::joinRoom(SessionId session, const std::string& name) {
    Client* client = onMaster(session, RoomRequest::JoinRoom);
    if (client == nullptr) {
        return;
    }
    // Visibility is not asked here: a hidden room can be joined by whoever knows its name, though
    // the lobby list and joinRandomRoom pass it over. A room both closed and full is reported as
    // closed.
    auto it = rooms_.find(name);
    if (it == rooms_.end()) {
        fail(session, RoomRequest::JoinRoom, HubError::RoomMissing, "There is no such room.");
    } else if (!it->second.isOpen) {
        fail(session, RoomRequest::JoinRoom, HubError::RoomClosed, "The room is closed.");
    } else if (it->second.isFull()) {
        fail(session, RoomRequest::JoinRoom, HubError::RoomFull, "The room is full.");
    } else {
        enter(session, *client, it->second);
    }
    settle();
}

void RoomHub::joinRandomRoom(SessionId session, const Properties& expected) {
    Client* client = onMaster(session, RoomRequest::JoinRandomRoom);
    if (client == nullptr) {
        return;
    }
    if (auto failure = checkProperties(expected, config_.limits.properties)) {
        fail(session, RoomRequest::JoinRandomRoom, failure->code, failure->message);
        return settle();
    }
    // The first fit in name order is taken, not a random one. Names compare as text, so "room-10"
    // is tried before "room-2".
    for (auto& [name, room] : rooms_) {
        if (room.isOpen && room.isVisible && !room.isFull() && room.matches(expected)) {
            enter(session, *client, room);
            return settle();
        }
    }
    fail(session, RoomRequest::JoinRandomRoom, HubError::NoMatchFound,
         "No open room matches; create one.");
    settle();
}

void RoomHub::leaveRoom(SessionId session) {
    Client* client = inRoom(session, RoomRequest::LeaveRoom);
    if (client == nullptr) {
        return;
    }
    // Removal comes first, so the leaver gets LeftRoom and not the PlayerLeft meant for those who
    // stay.
    removeFromRoom(*client);
    sessions_.send(session, LeftRoom{});
    sessions_.send(session, ConnectedToMaster{});
    settle();
}

void RoomHub::setRoomFlags(SessionId session, std::optional<bool> isOpen,
                           std::optional<bool> isVisible, Time now) {
    Client* client = inRoom(session, RoomRequest::SetRoomFlags);
    if (client == nullptr) {
        return;
    }
    // One call counts once, whether it sets one flag, both or none.
    if (!client->flagChanges.admit(now, config_.limits.flagChangesPerSecond)) {
        fail(session, RoomRequest::SetRoomFlags, HubError::LimitExceeded,
             "Too many room flag changes this second; wait a moment and try again.");
        return settle();
    }
    Room& room = rooms_.at(*client->room);
    // An absent flag keeps its current value, and the message below carries both flags as they now
    // stand.
    room.isOpen = isOpen.value_or(room.isOpen);
    room.isVisible = isVisible.value_or(room.isVisible);
    lobbyStale_ = true;
    sendToMembers(room, RoomFlagsChanged{room.isOpen, room.isVisible});
    settle();
}

void RoomHub::raiseEvent(SessionId session, std::uint8_t code, const Content& content, Time now) {
    Client* client = inRoom(session, RoomRequest::RaiseEvent);
    if (client == nullptr) {
        return;
    }
    const RoomLimits& limits = config_.limits;
    if (auto failure = checkContent(content, limits.maxEventBytes, limits.maxEventListItems)) {
        fail(session, RoomRequest::RaiseEvent, failure->code, failure->message);
        return settle();
    }
    // Content is checked before this, so a refused content does not use up the allowance. At 100
    // per second, a window opened at 5000 ms with 100 events counted refuses one at 5999 and
    // starts afresh at 6000.
    if (!client->events.admit(now, limits.eventsPerSecond)) {
        fail(session, RoomRequest::RaiseEvent, HubError::LimitExceeded,
             "Too many events this second; the event was dropped.");
        return settle();
    }
    sendToMembers(rooms_.at(*client->room), EventReceived{code, content, client->actorNumber},
                  client->actorNumber);
    settle();
}

void RoomHub::instantiate(SessionId session, const std::string& templateName) {
    Client* client = inRoom(session, RoomRequest::Instantiate);
    if (client == nullptr) {
        return;
    }
    Room& room = rooms_.at(*client->room);
    // Ownership is counted from the room's objects at each request, so there is no separate
    // counter to keep in step when objects are removed.
    std::size_t owned = 0;
    for (const Room::NetworkObject& object : room.objects) {
        owned += object.ownerActor == client->actorNumber ? 1 : 0;
    }
    if (templateName.empty() || templateName.size() > config_.limits.maxTemplateNameLength) {
        fail(session, RoomRequest::Instantiate, HubError::LimitExceeded,
             "The template name is empty or too long.");
    } else if (owned >= config_.limits.maxObjectsPerActor) {
        fail(session, RoomRequest::Instantiate, HubError::LimitExceeded,
             "Too many networked objects for this player.");
    } else {
        const Room::NetworkObject& object = room.objects.emplace_back(
            Room::NetworkObject{room.nextObjectId++, templateName, client->actorNumber});
        // The caller is a member too and learns the new object's id from this same message.
        sendToMembers(room, ObjectCreated{object.objectId, object.templateName, object.ownerActor});
    }
    settle();
}

// The session must be live, as its entry is dereferenced unchecked; callers ensure this through
// onMaster.
void RoomHub::enter(SessionId session, Client& client, Room& room) {
    const std::string& userId = sessions_.live(session)->userId;
    // Numbers are not reused within a room: if 2 of players 1, 2 and 3 leaves, the next to enter
    // is 4.
    const Actor actor{room.nextActor++, userId, userId};
    // Sent before the newcomer is added, so only the others receive it; the newcomer finds itself
    // in the snapshot.
    sendToMembers(room, PlayerEntered{actor});
    room.members[actor.actorNumber] = Room::Member{session, actor};
    // Actor numbers start at 1, so 0 means that the room has no master yet.
    if (room.masterActor == 0) {
        room.masterActor = actor.actorNumber;
    }
    lobbyStale_ = true;
    client.inLobby = false;
    client.room = room.name;
    client.actorNumber = actor.actorNumber;
    // Taken after the member and master are set, so the snapshot includes both. It carries no
    // objects, so the existing ones follow as ObjectCreated messages.
    sessions_.send(session, room.snapshotFor(actor.actorNumber));
    for (const Room::NetworkObject& object : room.objects) {
        sessions_.send(session,
                       ObjectCreated{object.objectId, object.templateName, object.ownerActor});
    }
}

// The client must be in a room. Its number is saved before the fields are cleared, as the rest of
// the work needs it.
void RoomHub::removeFromRoom(Client& client) {
    auto it = rooms_.find(*client.room);
    const int leaving = client.actorNumber;
    client.room.reset();
    client.actorNumber = 0;
    lobbyStale_ = true;
    Room& room = it->second;
    room.members.erase(leaving);
    // The last member takes the room and its objects along; nobody is left to be told.
    if (room.members.empty()) {
        rooms_.erase(it);
        return;
    }
    // The predicate also sends the message, which works because std::erase_if applies it exactly
    // once to each element. Members thus hear of the removed objects before PlayerLeft.
    std::erase_if(room.objects, [&](const Room::NetworkObject& object) {
        if (object.ownerActor != leaving) {
            return false;
        }
        sendToMembers(room, ObjectRemoved{object.objectId});
        return true;
    });
    sendToMembers(room, PlayerLeft{leaving});
    if (room.masterActor == leaving) {
        // The lowest number left belongs to whoever has been in the room longest: when 1 leaves 1,
        // 2 and 4, the master becomes 2.
        room.masterActor = room.members.begin()->first;
        sendToMembers(room, MasterChanged{room.masterActor});
    }
}

// A second call for the same session finds no entry and does nothing.
void RoomHub::depart(SessionId session) {
    auto it = clients_.find(session);
    if (it == clients_.end()) {
        return;
    }
    if (it->second.room) {
        removeFromRoom(it->second);
    }
    clients_.erase(it);
}

// The default exceptActor of 0 matches no member, so everyone is sent the message. Members are not
// removed during this loop, even if a send ends a session; that waits for settle.
void RoomHub::sendToMembers(const Room& room, const RoomMessage& message, int exceptActor) {
    for (const auto& [number, member] : room.members) {
        if (number != exceptActor) {
            sessions_.send(member.session, message);
        }
    }
}

// Skips names that clients chose themselves: with the counter at 4 and a "room-5" already open,
// the result is "room-6".
std::string RoomHub::freshRoomName() {
    std::string name;
    do {
        name = "room-" + std::to_string(++roomCounter_);
    } while (rooms_.contains(name));
    return name;
}

std::vector<RoomInfo> RoomHub::lobbyList() const {
    std::vector<RoomInfo> list;
    const std::size_t cap = config_.limits.maxListedRooms;
    // The second pass only fills the places the first left free: with a cap of 100, 70 joinable
    // and 50 full or closed rooms give 70 and then 30. Within a pass, rooms come in name order.
    for (const bool joinable : {true, false}) {
        for (auto it = rooms_.begin(); it != rooms_.end() && list.size() < cap; ++it) {
            const Room& room = it->second;
            if (room.isVisible && (room.isOpen && !room.isFull()) == joinable) {
                list.push_back(room.info());
            }
        }
    }
    return list;
}

void RoomHub::publish(std::vector<RoomInfo> list) {
    // Many changes leave the list as it was, such as someone entering a hidden room, and then
    // nothing is sent.
    if (list == *publishedList_) {
        return;
    }
    // A new list is made instead of changing the old one, which messages still waiting may share.
    publishedList_ = std::make_shared<const std::vector<RoomInfo>>(std::move(list));
    for (const auto& [session, client] : clients_) {
        if (client.inLobby) {
            sessions_.replace(session, RoomList{publishedList_});
        }
    }
}

// Must come last in a request, because depart can erase the very Client or Room the request still
// refers to. Departures are handled before the list is built, so one list covers them all.
void RoomHub::settle() {
    for (;;) {
        for (SessionId session : sessions_.takeDepartures()) {
            depart(session);
        }
        // Events are most requests and change no room; only a marked change rebuilds the list.
        if (std::exchange(lobbyStale_, false)) {
            publish(lobbyList());
        }
        // Sending may have ended overflowing sessions; their departures change rooms again.
        if (!sessions_.hasDepartures()) {
            return;
        }
    }
}

} // namespace realtime
