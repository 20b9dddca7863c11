#pragma once

#include <string>
#include <string_view>
#include <utility>

// The social network's word on an access token a client presents. The backend never reads a
// token itself: whom it belongs to is only what the provider says.
namespace backend {

struct SocialTokenVerdict {
    enum class Kind {
        Accepted,   // live, issued to this game, with "public_profile"
        Refused,    // expired, unknown, forged, for another client or without the scope
        Unavailable // no usable answer: the provider is down, slow, refused our credentials
    };
    Kind kind = Kind::Refused;
    std::string socialId; // Accepted: the person's id at the provider, isSocialIdForm
    std::string reason;   // otherwise: why, for the server log; never quotes the token

    static SocialTokenVerdict accepted(std::string socialId) {
        return {Kind::Accepted, std::move(socialId), {}};
    }
    static SocialTokenVerdict refused(std::string reason) {
        return {Kind::Refused, {}, std::move(reason)};
    }
    static SocialTokenVerdict unavailable(std::string reason) {
        return {Kind::Unavailable, {}, std::move(reason)};
    }
};

class SocialTokenCheck {
  public:
    virtual ~SocialTokenCheck() = default;
    // Asks the provider about `token` and waits for its answer, within a time limit of the
    // check's own. Called from several of the backend's threads at once.
    virtual SocialTokenVerdict check(const std::string& token) = 0;
};

// An id the backend binds: 1 to 64 letters, digits, '-', '_' or '.', so that it is safe in any
// log line and column.
inline bool isSocialIdForm(std::string_view id) {
    if (id.empty() || id.size() > 64)
        return false;
    for (const char c : id) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

} // namespace backend
