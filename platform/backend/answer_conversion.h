#pragma once

#include "platform/backend_client.h"
#include "wire/backend_results.h"

#include <string>
#include <vector>

// The service's results in the game's terms; both connectors hand answers over through these.
namespace backend_clients {

LoginResult toClient(const backend::Login& login);
UserData toClient(const backend::PlayerData& data);
std::vector<FriendInfo> toClient(const std::vector<backend::Friend>& friends);
inline backend::Done toClient(backend::Done done) {
    return done;
}
inline std::string toClient(const std::string& token) {
    return token;
}
BackendError toClient(const backend::Error& error);

// What a player is told when the backend cannot be reached or fails inside.
BackendError unavailable();

} // namespace backend_clients
