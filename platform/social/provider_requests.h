#pragma once

#include "platform/web/web_fetch.h"
#include "platform/web/web_url.h"

#include <boost/asio/io_context.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace social {

// What every request to the provider is made with.
struct ProviderSetup {
    web::WebUrl provider;
    std::string clientId;
    std::shared_ptr<transport::TlsContext> tls; // none: https providers are refused
    web::FetchLimits limits;
};

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// GET `path` at the provider, with the bearer token when one is given.
web::FetchRequest providerGet(const ProviderSetup& setup, std::string_view path,
                              const std::string& bearer = {});
// POST `pairs` as a form to `path`, with the bearer token when one is given.
web::FetchRequest providerPost(const ProviderSetup& setup, std::string_view path,
                               const FormPairs& pairs, const std::string& bearer = {});

// The authorization request the browser is sent to (RFC 6749 §4.1.1, RFC 7636 §4.3).
std::string authorizeAddress(const ProviderSetup& setup, const std::string& redirectUri,
                             const std::string& state, const std::string& challenge,
                             const std::vector<std::string>& scopes);

// What a player reads when the provider gave no answer at all.
std::string unreachable(const std::string& reason);

// Sends `request` within the setup's limits; `done` gets any status with its body.
void sendToProvider(boost::asio::io_context& io, const ProviderSetup& setup,
                    web::FetchRequest request, web::WebFetch::Completion done);

} // namespace social
