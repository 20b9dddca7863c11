/*
 * Runs the social provider inside the game's process and answers the backend's token checks
 * against it. start() makes the "social" folder, tries the port remembered there, falls back to a
 * port the system picks, and writes the port in use back for the next run.
 * ProviderTokenCheck::check() works on the site directly: it looks up the live grant behind a
 * token and turns it into a verdict.
 */
#include "embedded/embedded_social.h"

#include "social_network/oauth_checks.h"

#include <boost/asio/ip/address_v4.hpp>

#include <charconv>
#include <fstream>
#include <optional>
#include <system_error>

namespace embedded_social {

namespace {

constexpr const char* kPortFile = "port";

std::optional<std::uint16_t> rememberedPort(const std::filesystem::path& folder) {
    std::ifstream in(folder / kPortFile);
    std::string text;
    if (!std::getline(in, text))
        return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole line must be a port: "7361" passes, "7361x" stops before the end of the text,
    // "70000" is above 65535, and 0 is refused because binding to it would mean any free port.
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// A port that cannot be remembered only costs the next run its pictures kept from this one.
void rememberPort(const std::filesystem::path& folder, std::uint16_t port) {
    std::ofstream(folder / kPortFile, std::ios::trunc) << port << '\n';
}

Started startOn(const std::filesystem::path& folder, const std::string& clientId,
                std::uint16_t port) {
    social_network::ProviderServiceOptions options;
    options.server.endpoint = {boost::asio::ip::address_v4::loopback(), port};
    options.server.threads = 1;
    options.server.workThreads = 2;
    options.server.serverName = "ludo-social";
    // The backend in this process asks the provider directly, never with the client's secret,
    // so a fresh one each run serves.
    options.site.client = {
        clientId, social_network::oauth::secretDigest(social_network::oauth::newSecretValue())};
    return social_network::ProviderService::start(folder, std::move(options));
}

} // namespace

Started start(const std::filesystem::path& dataDir, const std::string& clientId) {
    const std::filesystem::path folder = dataDir / "social";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return "cannot make " + folder.string() + ": " + error.message();
    const std::uint16_t wanted = rememberedPort(folder).value_or(kDefaultPort);
    Started started = startOn(folder, clientId, wanted);
    // Any failure leads here, not just a taken port. The second result replaces the first, so a
    // caller sees the message of the try on port 0.
    if (std::holds_alternative<std::string>(started))
        started = startOn(folder, clientId, 0);
    if (auto* service = std::get_if<std::unique_ptr<social_network::ProviderService>>(&started)) {
        const std::uint16_t port = (*service)->endpoint().port();
        // The file is read again because on a fresh folder the default port can be the one in use,
        // equal to `wanted`, with nothing remembered yet.
        if (port != wanted || !rememberedPort(folder))
            rememberPort(folder, port);
    }
    return started;
}

backend::SocialTokenVerdict ProviderTokenCheck::check(const std::string& token) {
    using backend::SocialTokenVerdict;
    const std::optional<social_network::Grant> grant = site_.liveToken(token);
    if (!grant)
        return SocialTokenVerdict::refused("the token is expired or unknown");
    // The provider may hold grants for several clients, so a live token alone does not show that
    // it was meant for this game.
    if (grant->client != clientId_)
        return SocialTokenVerdict::refused("the token was issued to another client");
    if (!social_network::oauth::hasScope(grant->scopes, "public_profile"))
        return SocialTokenVerdict::refused("the token does not grant public_profile");
    return SocialTokenVerdict::accepted(std::to_string(grant->person));
}

} // namespace embedded_social
