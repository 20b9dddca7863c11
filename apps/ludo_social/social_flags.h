#pragma once

#include "apps/flag_table.h"

#include <boost/asio/ip/tcp.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

// The command line of ludo-social.
struct SocialFlags {
    boost::asio::ip::tcp::endpoint listen;
    std::filesystem::path data;
    bool demo = false;
    std::string clientId = "ludo-zorvi";
    // The file holding the client's secret; none: <data>/client-secret, made when missing.
    std::optional<std::filesystem::path> clientSecretFile;
    // Where players reach the provider; none: the address listened on.
    std::optional<std::string> publicUrl;
    std::optional<std::filesystem::path> tlsCertificate;
    std::optional<std::filesystem::path> tlsKey;
};

using SocialParsed = std::variant<SocialFlags, flag_table::HelpAsked, std::string>;
SocialParsed parseSocialFlags(int argc, const char* const* argv);

extern const char* const kSocialUsage;
