/*
 * Holds what the backend's operations share: sessions, account creation, password hashing on a
 * pool, and realtime tokens. A session ticket is random and goes to the client, while the store
 * gets its keyed digest; signedInPlayer repeats the digest to find the player. getRealtimeToken
 * turns such a ticket into a signed token, which verifyRealtimeToken checks without asking the
 * store, using the key and the revocation times kept in memory. revokeRealtimeTokens and
 * verifyRealtimeToken share that map under revokedMutex_.
 */
#include "server/backend/backend.h"

#include "server/backend/backend_errors.h"
#include "server/backend/input_checks.h"
#include "server/backend/realtime_token.h"
#include "server/backend/secrets.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace backend {

namespace {

constexpr std::size_t kMinSecretBytes = 32;
constexpr std::size_t kTicketBytes = 32;
constexpr std::size_t kPlayerIdBytes = 8;
constexpr std::size_t kMaxAppIdLength = 64;
// Random 64-bit ids collide so rarely that running out of tries means the randomness is broken.
constexpr int kPlayerIdTries = 8;

std::int64_t lifetimeMs(std::chrono::seconds lifetime) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(lifetime).count();
}

std::string newPlayerId() {
    std::string id = secrets::toHex(secrets::randomBytes(kPlayerIdBytes));
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return id;
}

} // namespace

// The members read config_, since config has been moved from by then; this needs config_ to stay
// declared ahead of them. A hashing pool passed in the config is shared with whoever else holds
// it, otherwise this backend makes its own.
Backend::Backend(Store& store, Config config)
    : store_(store), config_(std::move(config)), outbox_(config_.outboxDir),
      signInFailuresByAccountAndAddress_(config_.signInFailuresPerAccountAndAddress),
      signInFailuresByAccount_(config_.signInFailuresPerAccount),
      signInFailuresByAddress_(config_.signInFailuresPerAddress),
      newAccountsByAddress_(config_.newAccountsPerAddress),
      recoveryMailsByAccount_(config_.recoveryMailsPerAccount),
      recoveryMailsByAddress_(config_.recoveryMailsPerAddress),
      hashPool_(config_.hashPool
                    ? config_.hashPool
                    : std::make_shared<WorkPool>(config_.hashThreads, config_.hashQueue)),
      mailPool_(config_.mailPool),
      socialPool_(config_.socialTokenCheck ? std::make_unique<WorkPool>(config_.socialCheckThreads,
                                                                        config_.socialCheckQueue)
                                           : nullptr) {
    // This comes before the key derivation, the random bytes and the hashing below, which rely on
    // the library having started.
    if (!secrets::initialise())
        throw std::runtime_error("libsodium cannot start: no source of randomness");
    if (config_.secret.size() < kMinSecretBytes)
        throw std::invalid_argument("the backend's secret must have at least 32 bytes");
    // Separate labels give two different keys from one secret. Changing the secret or the digest
    // label means stored ticket digests no longer match, so players would have to sign in again.
    tokenKey_ = secrets::deriveKey(config_.secret, "ludo-zorvi realtime token");
    digestKey_ = secrets::deriveKey(config_.secret, "ludo-zorvi stored digest");
    // The random password is thrown away. The hash uses the same cost setting as real ones, or the
    // two checks would differ in time.
    auto decoy = secrets::hashPassword(secrets::toHex(secrets::randomBytes(16)),
                                       config_.fastPasswordHashing);
    if (!decoy)
        throw std::runtime_error("not enough memory to hash a password");
    decoyHash_ = std::move(*decoy);
    // Revocations are read back from the store, so a restart does not revive tokens refused before
    // it. Nothing older than one token lifetime is asked for.
    tokensRevokedUpTo_ = store_.tokenRevocations(nowMs() - lifetimeMs(config_.tokenLifetime));
}

// The mail pool is shared and may outlive this object, so releasing the pointer would not by
// itself stop jobs that still use the backend.
Backend::~Backend() {
    if (mailPool_)
        mailPool_->waitIdle();
}

std::int64_t Backend::nowMs() const {
    if (config_.nowMs)
        return config_.nowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t Backend::expiryAfter(std::chrono::seconds lifetime) const {
    return nowMs() + lifetimeMs(lifetime);
}

std::optional<Error> Backend::checkTitle(const std::string& titleId) const {
    if (titleId == config_.titleId)
        return std::nullopt;
    return fail(ErrorCode::UnknownTitle,
                "This server does not serve this game. Check the game's server settings.");
}

std::optional<std::string> Backend::signedInPlayer(const std::string& ticket) {
    if (!checks::isTicketForm(ticket))
        return std::nullopt;
    return store_.sessionPlayer(secrets::digest(digestKey_, ticket), nowMs());
}

Result<Login> Backend::openSession(const std::string& playerId, bool newlyCreated) {
    const std::string ticket = secrets::toHex(secrets::randomBytes(kTicketBytes));
    store_.addSession(secrets::digest(digestKey_, ticket), playerId,
                      expiryAfter(config_.ticketLifetime), nowMs());
    return Login{playerId, newlyCreated, ticket};
}

// Only a clash of player ids is worth another draw; any other outcome, success or a taken unique
// field, goes straight back to the caller.
CreateOutcome Backend::createAccount(NewAccount& account) {
    for (int attempt = 0; attempt < kPlayerIdTries; ++attempt) {
        account.playerId = newPlayerId();
        const CreateOutcome outcome = store_.createAccount(account);
        if (outcome != CreateOutcome::PlayerIdTaken)
            return outcome;
    }
    store_.log("no free player id after " + std::to_string(kPlayerIdTries) + " random tries");
    throw StoreFailure();
}

Result<std::string> Backend::hashOnPool(const std::string& password) {
    const bool fast = config_.fastPasswordHashing;
    auto hash = hashPool_->run<std::optional<std::string>>(
        [&password, fast] { return secrets::hashPassword(password, fast); });
    // There are two layers of emptiness: no outer value means the pool turned the job down, no
    // inner value means hashing ran out of memory.
    if (!hash)
        return busy();
    if (!*hash) {
        store_.log("no memory to hash a password");
        return unavailable();
    }
    return std::move(**hash);
}

Result<bool> Backend::verifyOnPool(const std::string& hash, const std::string& password) {
    auto matches = hashPool_->run<bool>(
        [&hash, &password] { return secrets::passwordMatches(hash, password); });
    if (!matches)
        return busy();
    return *matches;
}

void Backend::mailInBackground(const std::string& key) {
    // Nobody waits for this answer: a failure can only be logged.
    try {
        guarded<Done>(store_, [&] { return mailRecoveryCode(key); });
    } catch (const std::exception& e) {
        store_.log(std::string("recovery mail not sent: ") + e.what());
    }
}

void Backend::revokeRealtimeTokens(const std::string& playerId, std::int64_t nowMs) {
    std::lock_guard lock(revokedMutex_);
    // With a 24 hour lifetime, a reset more than 24 hours old is dropped, as the tokens it refused
    // have expired. Here nowMs is the argument, not the method.
    const std::int64_t stillValidFrom = nowMs - lifetimeMs(config_.tokenLifetime);
    std::erase_if(tokensRevokedUpTo_,
                  [&](const auto& entry) { return entry.second < stillValidFrom; });
    tokensRevokedUpTo_[playerId] = nowMs;
}

Result<std::string> Backend::getRealtimeToken(const std::string& ticket, const std::string& appId) {
    return guarded<std::string>(store_, [&]() -> Result<std::string> {
        const auto player = signedInPlayer(ticket);
        if (!player)
            return notSignedIn();
        if (appId.size() > kMaxAppIdLength)
            return tooLong("The application id", kMaxAppIdLength);
        if (appId.empty() || !checks::isSingleLine(appId))
            return fail(ErrorCode::InvalidRequest,
                        "The application id must be a non-empty line of text.");
        return realtime_token::issue(tokenKey_,
                                     {*player, appId, nowMs(), expiryAfter(config_.tokenLifetime)});
    });
}

std::optional<std::string> Backend::verifyRealtimeToken(const std::string& token,
                                                        const std::string& username,
                                                        const std::string& appId) const {
    // A token stops working at its expiry millisecond itself, not after it.
    auto claims = realtime_token::read(tokenKey_, token);
    if (!claims || claims->playerId != username || claims->appId != appId ||
        claims->expiresMs <= nowMs())
        return std::nullopt;
    std::lock_guard lock(revokedMutex_);
    const auto revoked = tokensRevokedUpTo_.find(claims->playerId);
    // A reset at 5000 refuses tokens issued at 5000 or earlier and lets 5001 through, so one
    // issued in the same millisecond as the reset is refused.
    if (revoked != tokensRevokedUpTo_.end() && claims->issuedMs <= revoked->second)
        return std::nullopt;
    return claims->playerId;
}

} // namespace backend
