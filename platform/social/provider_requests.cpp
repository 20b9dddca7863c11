/*
 * Builds the requests made to the provider and hands them to WebFetch. GET and POST share one
 * builder, which sets the address, the Accept header and the bearer token; a POST then adds its
 * form. The authorization address is only text, since the browser opens it and not the game.
 */
#include "platform/social/provider_requests.h"

#include "platform/social/provider_address.h"
#include "wire/form_fields.h"

#include <boost/beast/http/verb.hpp>

namespace social {

namespace http = boost::beast::http;

namespace {

web::FetchRequest providerRequest(const ProviderSetup& setup, http::verb method,
                                  std::string_view path, const std::string& bearer) {
    web::FetchRequest request;
    request.method = method;
    request.url = providerAddress(setup.provider, path);
    request.headers = {{"Accept", "application/json"}};
    // Without a token the header is left out altogether rather than sent with an empty value.
    if (!bearer.empty())
        request.headers.emplace_back("Authorization", "Bearer " + bearer);
    return request;
}

} // namespace

web::FetchRequest providerGet(const ProviderSetup& setup, std::string_view path,
                              const std::string& bearer) {
    return providerRequest(setup, http::verb::get, path, bearer);
}

web::FetchRequest providerPost(const ProviderSetup& setup, std::string_view path,
                               const FormPairs& pairs, const std::string& bearer) {
    web::FetchRequest request = providerRequest(setup, http::verb::post, path, bearer);
    request.body = forms::encodeForm(pairs);
    request.contentType = "application/x-www-form-urlencoded";
    return request;
}

std::string authorizeAddress(const ProviderSetup& setup, const std::string& redirectUri,
                             const std::string& state, const std::string& challenge,
                             const std::vector<std::string>& scopes) {
    // The scopes go as one value parted by spaces: "public_profile" and "email" give
    // "public_profile email", which encodeForm() then encodes with the rest.
    std::string scope;
    for (const std::string& each : scopes)
        scope += (scope.empty() ? "" : " ") + each;
    // The "?" can be added blindly because parseProviderUrl() refuses a base that has a query of
    // its own. The code's exchange has to repeat this redirect_uri and send the verifier that
    // `challenge` was made from, or the provider refuses the code.
    return providerAddress(setup.provider, "oauth/authorize").text() + "?" +
           forms::encodeForm({{"response_type", "code"},
                              {"client_id", setup.clientId},
                              {"redirect_uri", redirectUri},
                              {"state", state},
                              {"scope", scope},
                              {"code_challenge", challenge},
                              {"code_challenge_method", "S256"}});
}

std::string unreachable(const std::string& reason) {
    return "The social network cannot be reached (" + reason +
           "): check the connection and try again.";
}

void sendToProvider(boost::asio::io_context& io, const ProviderSetup& setup,
                    web::FetchRequest request, web::WebFetch::Completion done) {
    // No header check is passed, so an error status is read to its end too and its body can tell
    // why the provider refused.
    web::WebFetch::start(io, setup.tls, std::move(request), setup.limits, nullptr, std::move(done));
}

} // namespace social
