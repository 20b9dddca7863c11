#pragma once

#include "apps/flag_table.h"
#include "server/http/connection_quota.h"
#include "server/social/provider_url.h"

#include <boost/asio/ip/tcp.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

// The certificate chain and private key ludo-server serves TLS with (PEM files).
struct TlsFiles {
    std::filesystem::path certificate;
    std::filesystem::path key;
};

// The social network whose access tokens the backend checks (RFC 7662 introspection).
struct SocialSettings {
    social_check::ProviderUrl provider;
    std::string clientId = "ludo-zorvi";
    std::filesystem::path secretFile; // the client's secret, one line, its owner's alone
    std::optional<std::filesystem::path> authorities; // a CA file trusted beside the system's
};

// The command line of ludo-server.
struct ServerFlags {
    boost::asio::ip::tcp::endpoint listen;
    std::filesystem::path data;
    std::string title;
    std::string realtimeApp;
    std::string chatApp;
    std::string appVersion;
    int threads = 4;
    // A realtime session not heard from for this long is ended.
    int heartbeatSeconds = 10;
    // Password hashing, and what the backend allows before it answers "wait" (0: no limit).
    int hashThreads = 2;
    int accountFailures = 5;  // wrong passwords per account and client address per 15 minutes
    int addressFailures = 20; // wrong passwords from one client address per 15 minutes
    int newAccounts = 10;     // new accounts from one client address per hour
    int maxConnectionsPerAddress = int(backend::web::kDefaultConnectionsPerAddress);
    std::optional<TlsFiles> tls;          // none: plain HTTP and WebSocket
    std::optional<SocialSettings> social; // none: social sign-in is not offered
};

using ShowHelp = flag_table::HelpAsked;

// What the command line asks for, or what is wrong with it (a message for the operator).
using ParsedFlags = std::variant<ServerFlags, ShowHelp, std::string>;
// `defaults` gives the values of the options left out (title, app ids, version).
ParsedFlags parseServerFlags(int argc, const char* const* argv, const ServerFlags& defaults);

extern const char* const kServerUsage;
