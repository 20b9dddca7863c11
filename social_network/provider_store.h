#pragma once

#include "server/backend/sqlite_database.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Everything the provider keeps, in one SQLite file of its data folder. Secrets (passwords,
// session cookies, codes, tokens) are only ever stored as hashes or digests. Safe to call from
// several threads: one connection, one call at a time.
namespace social_network {

struct Person {
    std::int64_t id = 0;
    std::string name;
    std::string email;
};

// An authorization code or an access token, stored under the digest of its value.
struct Grant {
    std::int64_t person = 0;
    std::string client;
    std::string scopes; // space-separated
    std::int64_t expiresMs = 0;
    // Codes only: where the code must be redeemed and the PKCE challenge it must answer.
    std::string redirectUri;
    std::string challenge;
};

struct WebSession {
    std::int64_t person = 0;
    std::string csrf;
};

// An app request received, or a link shared by a friend: who sent what, when.
struct Posting {
    std::int64_t id = 0;
    Person sender;
    std::string text; // the request's message, or the link
    std::int64_t sentMs = 0;
};

// What a list of people, requests or shares holds at most, newest first: a page never grows
// without bound however much is sent.
inline constexpr int kMaxListed = 100;

class ProviderStore {
  public:
    // Opens or creates `folder`/social.sqlite and brings its schema up to date; the text says
    // what is wrong with the folder or the file.
    static std::variant<std::unique_ptr<ProviderStore>, std::string>
    open(const std::filesystem::path& folder);

    // The new person's id; nothing when the e-mail key is taken.
    std::optional<std::int64_t> addPerson(const std::string& name, const std::string& emailKey,
                                          const std::string& passwordHash,
                                          const std::string& picturePng, std::int64_t nowMs);
    std::optional<Person> person(std::int64_t id);
    // The person and their password hash.
    std::optional<std::pair<Person, std::string>> personByEmail(const std::string& emailKey);
    std::optional<std::string> picture(std::int64_t id);
    // People whose name contains `text` (ASCII case aside) or whose e-mail key is it, `self`
    // left out.
    std::vector<Person> findPeople(const std::string& text, std::int64_t self);

    // Friendship goes both ways; false when they already were friends.
    bool befriend(std::int64_t a, std::int64_t b, std::int64_t nowMs);
    std::vector<Person> friends(std::int64_t person);
    // Friends of `person` who have not authorised `client`.
    std::vector<Person> invitableFriends(std::int64_t person, const std::string& client);

    void addWebSession(const std::string& digest, const WebSession& session,
                       std::int64_t expiresMs);
    std::optional<WebSession> webSession(const std::string& digest, std::int64_t nowMs);
    void dropWebSession(const std::string& digest);

    // Records that `person` let `client` act with `scopes`.
    void authorise(std::int64_t person, const std::string& client, const std::string& scopes,
                   std::int64_t nowMs);

    void addCode(const std::string& digest, const Grant& code);
    // The code, removed in the same step, so that it can be redeemed once only; nothing when
    // it is unknown or expired.
    std::optional<Grant> takeCode(const std::string& digest, std::int64_t nowMs);
    void addToken(const std::string& digest, const Grant& token);
    std::optional<Grant> token(const std::string& digest, std::int64_t nowMs);

    void addAppRequest(std::int64_t sender, std::int64_t recipient, const std::string& message,
                       std::int64_t nowMs);
    std::vector<Posting> appRequestsFor(std::int64_t person);
    // A link shared with the sender's friends.
    void addShare(std::int64_t sender, const std::string& link, std::int64_t nowMs);
    std::vector<Posting> sharesSeenBy(std::int64_t person);

    // Removes expired sessions, codes and tokens.
    void purgeExpired(std::int64_t nowMs);

  private:
    explicit ProviderStore(const std::filesystem::path& file);
    std::vector<Person> people(backend::sqlite::Statement& statement);
    std::vector<Posting> postings(backend::sqlite::Statement& statement);
    // Runs `insert` with ?1 the owner, ?2 the text, ?3 the time and ?4 `other` when given, then
    // `prune` with ?1 the owner, whose oldest rows beyond ?2 go; in one transaction.
    void addBounded(const char* insert, const char* prune, std::int64_t owner,
                    const std::string& text, std::int64_t nowMs, std::optional<std::int64_t> other);

    std::mutex mutex_;
    backend::sqlite::Database db_;
};

} // namespace social_network
