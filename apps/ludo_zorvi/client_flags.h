#pragma once

#include "apps/flag_table.h"
#include "autoplay/client_autoplay.h"
#include "client/client_services.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A picture of one screen of the game, drawn with no window.
struct ScreenshotRequest {
    std::filesystem::path file;
    std::string scene;
    std::string state; // empty: the scene's first
    int width = 720;
    int height = 1280;
};

// The command line of ludo-zorvi.
struct ClientFlags {
    std::optional<client::ServerAddress> server; // none: the services run in this process
    std::optional<std::filesystem::path> ca;     // trusted besides the system's authorities
    std::optional<SocialNetworkSettings> social; // none: no social network beside the server
    std::optional<std::filesystem::path> data;   // none: the user's config and data folders
    bool headless = false;
    bool autoplay = false;
    int games = 1;
    // The table of each game in turn, the last one for the games after it.
    std::vector<autoplay::TableKind> tables{autoplay::TableKind::TwoPlayers};
    // In each match: ask every other human seat to be friends; accept other players' requests.
    bool addFriends = false;
    bool acceptFriendRequests = false;
    bool challenge = false;         // --type private: challenge the friends who are online
    bool acceptInvitations = false; // wait in the menu for an invitation and accept it
    // Read the friends list after each game; after the last, watch it until all are Offline.
    bool showFriends = false;
    bool untilFriendsOffline = false;
    // The social network's buttons: sign in with it, link the guest account, send invitations
    // to the listed social friends in turn, share each result.
    bool socialSignIn = false;
    bool linkSocial = false;
    int invitations = 0;
    bool shareResults = false;
    std::optional<std::uint64_t> seed;
    double speed = 1; // game seconds per real second, with a server or in the window
    bool log = false;
    int windowWidth = 450;
    int windowHeight = 800;
    std::optional<ScreenshotRequest> screenshot; // set: draw this picture and end
};

using ShowHelp = flag_table::HelpAsked;
using ShowVersion = flag_table::VersionAsked;

// What the command line asks for, or what is wrong with it (a message for the player).
using ParsedFlags = std::variant<ClientFlags, ShowHelp, ShowVersion, std::string>;
ParsedFlags parseClientFlags(int argc, const char* const* argv);

extern const char* const kClientUsage;
