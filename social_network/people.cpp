/*
 * Creates accounts, checks log-ins and keeps browser sessions on top of the provider store. signUp
 * and logIn give back either a person's id or a sentence for the page; the caller then passes the
 * id to openSession, which makes the cookie and the CSRF token. Passwords go to the store as
 * hashes and cookies as digests, so session and closeSession must digest the cookie the same way
 * to find its row.
 */
#include "social_network/people.h"

#include "server/backend/email_key.h"
#include "server/backend/secrets.h"
#include "social_network/oauth_checks.h"
#include "social_network/png_image.h"
#include "social_network/profile_picture.h"
#include "wire/email_rule.h"

namespace social_network {

namespace {

std::int64_t millis(std::chrono::seconds duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// What is wrong with a name: empty, too long, or holding control characters.
std::optional<std::string> nameProblem(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength)
        return "Give a name of 1 to " + std::to_string(kMaxNameLength) + " characters.";
    // The cast matters where char is signed: the bytes of a letter such as é would be negative
    // there, count as below 0x20 and be refused.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return std::string("A name holds no control characters (tabs, line breaks).");
    return std::nullopt;
}

// One is added to the whole minutes so that nobody is told to wait 0: 30000 ms gives 0 + 1 = 1,
// and 90000 ms gives 1 + 1 = 2.
std::string retryText(std::int64_t waitMs) {
    return "Too many failed log-ins: try again in " + std::to_string(waitMs / 60000 + 1) +
           " minutes, or reset your password.";
}

} // namespace

People::People(ProviderStore& store, PeopleLimits limits)
    : store_(store), limits_(limits), perAccountAndAddress_(limits.perAccountAndAddress),
      perAddress_(limits.perAddress), signUps_(limits.signUpsPerAddress) {}

std::variant<std::int64_t, std::string>
People::signUp(const std::string& name, const std::string& email, const std::string& password,
               const std::string& address, std::int64_t nowMs) {
    if (const auto problem = nameProblem(name))
        return *problem;
    if (!isValidEmailAddress(email))
        return "This is not an e-mail address: write it as name@example.org.";
    if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength)
        return "Choose a password of " + std::to_string(kMinPasswordLength) + " to " +
               std::to_string(kMaxPasswordLength) + " characters.";
    // Taken after the input checks, so that a mistyped form uses up no sign-up, and before the
    // costly hashing. A result of 0 lets the attempt go on.
    if (const std::int64_t waitMs = signUps_.take(address, nowMs))
        return "Too many new accounts from your address: try again in " +
               std::to_string(waitMs / 60000 + 1) + " minutes.";
    const std::optional<std::string> hash =
        backend::secrets::hashPassword(password, limits_.fastHashing);
    if (!hash)
        return "The server is too busy to sign you up just now: try again in a minute.";
    // The store decides about duplicates: email_key is UNIQUE, so when two sign-ups race for one
    // address, one of them gets no id.
    const std::optional<std::int64_t> person = store_.addPerson(
        name, backend::emailKey(email), *hash, encodePng(drawProfilePicture(name)), nowMs);
    if (!person)
        return "Someone already signed up with this e-mail address: log in instead.";
    return *person;
}

std::variant<std::int64_t, std::string> People::logIn(const std::string& email,
                                                      const std::string& password,
                                                      const std::string& address,
                                                      std::int64_t nowMs) {
    // Text that is no e-mail address serves as the key unchanged, so such attempts are throttled
    // too.
    const std::string key = isValidEmailAddress(email) ? backend::emailKey(email) : email;
    const std::string accountKey = key + "\n" + address;
    // Both throttles are charged before the password is checked, so attempts running side by side
    // are counted as well.
    if (const std::int64_t wait = perAddress_.take(address, nowMs))
        return retryText(wait);
    if (const std::int64_t wait = perAccountAndAddress_.take(accountKey, nowMs)) {
        // This attempt is refused by the narrower limit, so it must not also use up the address's
        // allowance.
        perAddress_.giveBack(address);
        return retryText(wait);
    }
    const auto found = key.size() <= 320 && password.size() <= kMaxPasswordLength
                           ? store_.personByEmail(key)
                           : std::nullopt;
    // An unknown address, an over-long input and a wrong password all end here with one sentence.
    // The test of found comes first because found->second needs a value.
    if (!found || !backend::secrets::passwordMatches(found->second, password))
        return std::string("The e-mail address or the password is wrong.");
    // Only failures count against the limits.
    perAccountAndAddress_.forget(accountKey);
    // Only this attempt is handed back: earlier failures from the address, perhaps on other
    // accounts, still count.
    perAddress_.giveBack(address);
    return found->first.id;
}

OpenedSession People::openSession(std::int64_t person, std::int64_t nowMs) {
    OpenedSession opened{person, oauth::newSecretValue(), oauth::newSecretValue()};
    // The expiry is stored as a moment, not a duration: with the default 168 hours it is nowMs +
    // 604800000.
    store_.addWebSession(oauth::secretDigest(opened.cookie), {person, opened.csrf},
                         nowMs + millis(limits_.sessionLifetime));
    return opened;
}

std::optional<WebSession> People::session(const std::string& cookie, std::int64_t nowMs) {
    // Refuses absurd cookies before any digest or store lookup is spent on them.
    if (cookie.empty() || cookie.size() > 128)
        return std::nullopt;
    return store_.webSession(oauth::secretDigest(cookie), nowMs);
}

void People::closeSession(const std::string& cookie) {
    store_.dropWebSession(oauth::secretDigest(cookie));
}

} // namespace social_network
