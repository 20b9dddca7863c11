#pragma once

#include <string>

// What the game presents to the room and chat services when it connects: custom
// authentication with the backend player id and a realtime token the backend issued for it.
struct RealtimeLogin {
    std::string appId;      // the service's application id
    std::string appVersion; // the game's version: only clients of one version meet
    std::string username;   // the backend player id
    std::string token;
};
