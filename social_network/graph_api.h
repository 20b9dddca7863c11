#pragma once

#include "social_network/provider_store.h"
#include "wire/form_fields.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// The graph queries a game makes with its access token, answered in the shapes games expect:
// the person, their picture, the friends they may invite, app requests and shared links; and
// the OpenID Connect userinfo. Errors are {"error": {"message", "type", "code"}}.
namespace social_network {

struct GraphAnswer {
    int status = 200;
    nlohmann::json body;
};

inline constexpr std::size_t kMaxRecipients = 50;
inline constexpr std::size_t kMaxMessage = 500;
inline constexpr std::size_t kMaxLink = 1024;

class GraphApi {
  public:
    // `store` must outlive it; `publicUrl` is where the provider is reached, as
    // "http://127.0.0.1:7360", for the pictures' addresses.
    GraphApi(ProviderStore& store, std::string publicUrl);

    // GET /me?fields=...: id, name, email (with the email scope), picture.
    GraphAnswer me(const Grant& grant, const forms::FormFields& query);
    // GET /me/invitable_friends?limit=N&fields=...: friends who have not authorised the game.
    GraphAnswer invitableFriends(const Grant& grant, const forms::FormFields& query);
    // POST /me/apprequests with to=ID,ID&message=...: to friends only.
    GraphAnswer sendAppRequest(const Grant& grant, const forms::FormFields& body,
                               std::int64_t nowMs);
    // POST /me/feed with link=...: every friend sees it.
    GraphAnswer shareLink(const Grant& grant, const forms::FormFields& body, std::int64_t nowMs);
    // GET /oauth/userinfo.
    GraphAnswer userinfo(const Grant& grant);

    std::string pictureUrl(std::int64_t person) const;

  private:
    ProviderStore& store_;
    std::string publicUrl_;
};

// The graph's error shape, with an HTTP status.
GraphAnswer graphError(int status, std::string_view message, int code = 100);

} // namespace social_network
