#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <filesystem>
#include <string>
#include <variant>

// The command line of ludo-server.
struct ServerFlags {
    boost::asio::ip::tcp::endpoint listen;
    std::filesystem::path data;
    std::string title;
    std::string realtimeApp;
    int threads = 4;
};

struct ShowHelp {};

// What the command line asks for, or what is wrong with it (a message for the operator).
using ParsedFlags = std::variant<ServerFlags, ShowHelp, std::string>;
ParsedFlags parseServerFlags(int argc, const char* const* argv, const std::string& defaultTitle,
                             const std::string& defaultRealtimeApp);

extern const char* const kServerUsage;
