#pragma once

#include "server/backend/social_token_check.h"
#include "social_network/provider_service.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

// The social network inside the game's process (the embedded default): the provider on the
// data folder's "social" folder, served on this computer only, so that the social button works
// with accounts made on its pages in the player's browser.
namespace embedded_social {

// The port tried first on a fresh data folder: beside a ludo-social's own default (7360).
inline constexpr std::uint16_t kDefaultPort = 7361;

using Started = std::variant<std::unique_ptr<social_network::ProviderService>, std::string>;

// Serves on 127.0.0.1 at the port remembered in the folder (the picture addresses kept in
// players' records name it, so they stay good from one run to the next), or at any free port
// when that one is taken, which is then remembered. `clientId` is the game's.
Started start(const std::filesystem::path& dataDir, const std::string& clientId);

// The backend's check of a token against the provider in the same process: what its
// introspection would say, without the round trip.
class ProviderTokenCheck : public backend::SocialTokenCheck {
  public:
    // `site` must outlive the check's use.
    ProviderTokenCheck(social_network::ProviderSite& site, std::string clientId)
        : site_(site), clientId_(std::move(clientId)) {}

    backend::SocialTokenVerdict check(const std::string& token) override;

  private:
    social_network::ProviderSite& site_;
    std::string clientId_;
};

} // namespace embedded_social
