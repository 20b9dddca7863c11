/*
 * Signs players in with a social network's access token and links such a login to an existing
 * account. Both operations go through socialIdOf, which has the token checked on a pool and turns
 * the verdict into a social id or an error. Refused tokens count against the same per-address
 * limit as wrong passwords, so either kind of failure uses up the other's allowance.
 */
#include "server/backend/backend.h"

#include "server/backend/backend_errors.h"

namespace backend {

namespace {

// Access tokens are opaque to us, but any the provider issues are visible ASCII (RFC 6750's
// b64token and more); anything else is not worth asking about.
bool isTokenForm(const std::string& token) {
    // The range '!' to '~' leaves out the space, control characters and DEL. Bytes of non-ASCII
    // text fail as well, whether char is signed (they are negative, below '!') or unsigned (they
    // are above '~').
    for (const char c : token) {
        if (c < '!' || c > '~')
            return false;
    }
    return !token.empty();
}

Error refusedToken() {
    return fail(ErrorCode::InvalidSocialToken,
                "The social network did not confirm this sign-in: it may have expired or been "
                "withdrawn. Sign in with the social network again.");
}

Error providerUnavailable() {
    return fail(ErrorCode::Unavailable,
                "The social network cannot be reached just now. Try again in a moment.");
}

} // namespace

// Returns the id the provider confirms for `token`. The local tests come first, so a missing
// checker or a malformed token neither takes a slot nor causes a request.
Result<std::string> Backend::socialIdOf(const std::string& token, const std::string& address) {
    if (!config_.socialTokenCheck)
        return fail(ErrorCode::SocialSignInNotOffered,
                    "This server does not offer sign-in with the social network. Sign in as a "
                    "guest or with your e-mail address.");
    if (token.size() > config_.limits.maxSocialTokenLength)
        return tooLong("The access token", config_.limits.maxSocialTokenLength);
    if (!isTokenForm(token))
        return fail(ErrorCode::InvalidRequest,
                    "The access token must be a non-empty text of visible ASCII characters.");
    // Counted as a failure first, so that parallel guesses cannot all slip in under the limit.
    if (const auto wait = signInFailuresByAddress_.take(address, nowMs()))
        return tooManyAttempts("Too many refused sign-ins from your network.", wait);
    const std::shared_ptr<SocialTokenCheck> check = config_.socialTokenCheck;
    // The job refers to local variables of this call, so it depends on run() not returning while
    // the job can still use them. An empty verdict means that the check gave no result, and it is
    // answered as busy.
    const auto verdict =
        socialPool_->run<SocialTokenVerdict>([&check, &token] { return check->check(token); });
    // Only a refusal stays counted. With 4 failures before, take() makes 5: a refused token leaves
    // 5, while an accepted one, an unreachable provider or an empty verdict brings it back to 4.
    // The empty case must be tested first, before the verdict is read.
    if (!verdict || verdict->kind != SocialTokenVerdict::Kind::Refused)
        signInFailuresByAddress_.giveBack(address);
    if (!verdict)
        return busy();
    switch (verdict->kind) {
    case SocialTokenVerdict::Kind::Accepted:
        // An accepted token is not enough: the id becomes the key of an account, so one of an
        // unexpected form is logged and answered as a provider failure instead of being bound.
        if (isSocialIdForm(verdict->socialId))
            return verdict->socialId;
        store_.log("the social network named a person by an id of a form we do not bind");
        return providerUnavailable();
    case SocialTokenVerdict::Kind::Refused:
        // The reason goes to the log alone; the player gets a general text.
        store_.log("social-network token refused: " + verdict->reason);
        return refusedToken();
    case SocialTokenVerdict::Kind::Unavailable:
        store_.log("social-network token not checked: " + verdict->reason);
        return providerUnavailable();
    }
    // Reached only if the kind matches none of the cases above.
    return providerUnavailable();
}

Result<Login> Backend::loginWithSocialToken(const std::string& titleId, const std::string& token,
                                            bool createAccount, const std::string& address) {
    if (auto error = checkTitle(titleId))
        return *error;
    return guarded<Login>(store_, [&]() -> Result<Login> {
        Result<std::string> socialId = socialIdOf(token, address);
        if (const Error* error = std::get_if<Error>(&socialId))
            return *error;
        NewAccount account;
        account.socialId = std::get<std::string>(socialId);
        // The look-up reads the id from this function's own `account`, while signInOrCreate works
        // on a copy, so the id is intact for a second look-up.
        return signInOrCreate([&] { return store_.accountBySocialId(*account.socialId); }, account,
                              createAccount, address,
                              fail(ErrorCode::AccountNotFound,
                                   "No game account is linked to this social-network login yet."));
    });
}

// Binds a social login to the account of the ticket. The session is checked before the token, so a
// caller who is not signed in causes no provider request and takes no slot.
Result<Done> Backend::linkSocialToken(const std::string& ticket, const std::string& token,
                                      bool forceLink, const std::string& address) {
    return guarded<Done>(store_, [&]() -> Result<Done> {
        const auto player = signedInPlayer(ticket);
        if (!player)
            return notSignedIn();
        Result<std::string> socialId = socialIdOf(token, address);
        if (const Error* error = std::get_if<Error>(&socialId))
            return *error;
        // The store applies forceLink and reports the result. Linking the same login again counts
        // as success, so a repeated request does no harm.
        switch (store_.linkSocialId(*player, std::get<std::string>(socialId), forceLink)) {
        case SocialLinkOutcome::Linked:
        case SocialLinkOutcome::AlreadyLinked:
            return Done{};
        case SocialLinkOutcome::BoundElsewhere:
            return fail(ErrorCode::SocialLinkConflict,
                        "This social-network login is linked to another game account. Sign in "
                        "with the social network to play that account.");
        case SocialLinkOutcome::AccountHasOther:
            return fail(ErrorCode::SocialLinkConflict,
                        "This game account is linked to another social-network login already. "
                        "Sign in with that one.");
        case SocialLinkOutcome::NoAccount:
            break;
        }
        // A session whose account is gone: the store is inconsistent.
        store_.log("a session names a player the store does not hold");
        return unavailable();
    });
}

} // namespace backend
