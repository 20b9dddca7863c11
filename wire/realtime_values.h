#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

// The values the room and chat services exchange with their clients, in this process or over
// the wire.
namespace realtime {

// The custom authentication a client presents.
struct Credentials {
    std::string username;   // the backend player id
    std::string token;      // issued by the backend for that player
    std::string appId;      // the application the client means to reach
    std::string appVersion; // the client's version: only the version a hub serves gets in
};

enum class HubError {
    AuthenticationFailed,
    InvalidRequest, // malformed or not allowed in the client's current state
    NameTaken,
    RoomMissing,
    RoomFull,
    RoomClosed,
    NoMatchFound,
    LimitExceeded,
};

struct Failure {
    HubError code = HubError::InvalidRequest;
    std::string message; // fit to show a player
};

// The last message a session receives when the hub itself ends it (no heartbeat, queue
// full, signed in elsewhere); the transport then closes the connection.
struct Disconnected {
    std::string reason;
};

// One item of a list content.
using Atom = std::variant<std::int32_t, std::string>;

// An event's content or a property's value: nothing, a 32-bit integer, a text, or a short list.
using Content = std::variant<std::monostate, std::int32_t, std::string, std::vector<Atom>>;

using Properties = std::map<std::string, Content>;

} // namespace realtime
