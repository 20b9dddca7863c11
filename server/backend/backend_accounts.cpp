/*
 * Signs players in by device id or by e-mail and password, registers accounts, and replaces a
 * forgotten password through a mailed one-time code. Sign-in, registration and recovery mail check
 * the form of their input first and take a slot in the shared counters before the costly step, be
 * it a new account, a password hash or a mail. A slot goes back when the outcome should not count
 * against the caller, so each early return after a take() matters. Store and outbox failures
 * thrown inside guarded() come back as Unavailable.
 */
#include "server/backend/backend.h"

#include "server/backend/backend_errors.h"
#include "server/backend/email_key.h"
#include "server/backend/input_checks.h"
#include "server/backend/recovery_code.h"
#include "server/backend/secrets.h"
#include "wire/email_rule.h"

namespace backend {

namespace {

// loginWithEmail returns this one answer both for an unknown address and for a wrong password, and
// recognises its code afterwards to decide which attempts stay counted as failures.
Error invalidCredentials() {
    return fail(ErrorCode::InvalidCredentials, "The e-mail address or the password is wrong.");
}

// The key an account's own limits count `key` by: none (never throttled) for the game's own
// process, which has no address and where nobody but its player asks.
std::string accountCount(const std::string& key, const std::string& address) {
    return address.empty() ? std::string() : key;
}

// An address to find an account by: any line of text could be one, so that every address the
// registration takes is found again, in any letter case.
std::optional<Error> checkKnownEmail(const std::string& email, const Limits& limits) {
    // The size is tested before the contents, so the scan below never runs over more than
    // maxEmailLength bytes.
    if (email.size() > limits.maxEmailLength)
        return tooLong("The e-mail address", limits.maxEmailLength);
    if (email.empty() || !checks::isSingleLine(email))
        return fail(ErrorCode::InvalidEmail,
                    "Write the e-mail address of your account, such as name@example.com.");
    return std::nullopt;
}

// An address to register: the same rule as the game's registration window.
std::optional<Error> checkNewEmail(const std::string& email, const Limits& limits) {
    if (email.size() > limits.maxEmailLength)
        return tooLong("The e-mail address", limits.maxEmailLength);
    if (!isValidEmailAddress(email))
        return fail(ErrorCode::InvalidEmail,
                    "This is not an e-mail address an account can have: write it as "
                    "name@example.com, beginning with a small letter or a digit.");
    return std::nullopt;
}

// A password to be set: long enough to resist guessing, short enough to hash cheaply.
std::optional<Error> checkNewPassword(const std::string& password, const Limits& limits) {
    // The maximum is measured in bytes and the minimum in characters, as the two messages say.
    if (password.size() > limits.maxPasswordLength)
        return tooLong("The password", limits.maxPasswordLength);
    if (checks::characterCount(password) < limits.minPasswordLength)
        return fail(ErrorCode::InvalidPassword, "The password must have at least " +
                                                    std::to_string(limits.minPasswordLength) +
                                                    " characters.");
    return std::nullopt;
}

std::string recoveryMailBody(const std::string& code, std::chrono::seconds lifetime) {
    // Rounds up to whole minutes: 1800 s is announced as 30 and 90 s as 2, and a positive lifetime
    // below a minute reads as 1, not 0.
    const auto minutes = std::chrono::ceil<std::chrono::minutes>(lifetime).count();
    return "Someone asked to set a new password for the Ludo Zorvi account of this address.\n"
           "\n"
           "Your one-time code: " +
           code +
           "\n"
           "\n"
           "Enter it in the game with your new password within " +
           std::to_string(minutes) +
           " minutes. The code works once.\n"
           "If you did not ask for this, ignore this mail: your password stays as it is.\n";
}

} // namespace

Result<Login> Backend::loginWithCustomId(const std::string& titleId, const std::string& customId,
                                         bool createAccount, const std::string& address) {
    if (auto error = checkTitle(titleId))
        return *error;
    if (customId.size() > config_.limits.maxCustomIdLength)
        return tooLong("The device id", config_.limits.maxCustomIdLength);
    // The id goes to the store exactly as received, so an empty or multi-line one has to be
    // refused here, before it becomes the key of an account.
    if (customId.empty() || !checks::isSingleLine(customId))
        return fail(ErrorCode::InvalidRequest, "The device id must be a non-empty line of text.");
    NewAccount account;
    account.customId = customId;
    return guarded<Login>(store_, [&] {
        return signInOrCreate(
            [&] { return store_.accountByCustomId(customId); }, account, createAccount, address,
            fail(ErrorCode::AccountNotFound,
                 "No account belongs to this device id. Sign in as a new guest."));
    });
}

// Shared by the device-id and social sign-ins: look up, create if allowed, and look up again if
// creation did not succeed. `find` can therefore run twice and must be repeatable. `account` is
// taken by value because createAccount() fills in its playerId, which the new session needs.
// Callers run this inside guarded(), which catches a failing store.
Result<Login> Backend::signInOrCreate(const std::function<std::optional<Account>()>& find,
                                      NewAccount account, bool create, const std::string& address,
                                      const Error& notFound) {
    // Looking up before touching the counter means a returning player never spends a new-account
    // slot. The second argument of openSession tells a new account (true) from an existing one
    // (false).
    if (auto existing = find())
        return openSession(existing->playerId, false);
    if (!create)
        return notFound;
    // take() returns zero when it grants a slot and otherwise the milliseconds to wait. The slot
    // is taken before the account is made, so that parallel requests from one address are counted
    // too.
    if (const auto wait = newAccountsByAddress_.take(address, nowMs()))
        return tooManyNewAccounts(wait);
    account.createdMs = nowMs();
    if (createAccount(account) == CreateOutcome::Created)
        return openSession(account.playerId, true);
    // Another sign-in with the same key created the account meanwhile.
    newAccountsByAddress_.giveBack(address);
    // Finding nothing even now means the creation failed for some reason other than a race, so the
    // caller is told to try again.
    if (auto existing = find())
        return openSession(existing->playerId, false);
    return unavailable();
}

// Charges the attempt to three counters, checks the password, then settles the counters by the
// outcome. The counters run from the narrowest to the widest: this account from this address, this
// account from everywhere, this address for whatever account.
Result<Login> Backend::loginWithEmail(const std::string& titleId, const std::string& email,
                                      const std::string& password, const std::string& address) {
    if (auto error = checkTitle(titleId))
        return *error;
    if (auto error = checkKnownEmail(email, config_.limits))
        return *error;
    // Only the upper bound applies here. The minimum is a rule for new passwords, and a short one
    // is simply compared and found wrong.
    if (password.size() > config_.limits.maxPasswordLength)
        return tooLong("The password", config_.limits.maxPasswordLength);
    const std::string key = emailKey(email);
    const std::string counted = accountCount(key, address);
    // The newline keeps the two parts apart: key "k" and address "a" give "k\na". An empty count
    // stays empty instead of becoming a lone newline, so the game's own process remains
    // unthrottled.
    const std::string countedHere = counted.empty() ? counted : counted + '\n' + address;
    const std::string wrongTooOften =
        "Too many wrong passwords for this account or from your network.";
    if (const auto wait = signInFailuresByAccountAndAddress_.take(countedHere, nowMs()))
        return tooManyAttempts(wrongTooOften, wait);
    // A counter that refuses has taken nothing, so only those charged before it are given back.
    // Without this, tries that never reached the password check would still use up the other
    // limits.
    if (const auto wait = signInFailuresByAccount_.take(counted, nowMs())) {
        signInFailuresByAccountAndAddress_.giveBack(countedHere);
        return tooManyAttempts(wrongTooOften, wait);
    }
    if (const auto wait = signInFailuresByAddress_.take(address, nowMs())) {
        signInFailuresByAccountAndAddress_.giveBack(countedHere);
        signInFailuresByAccount_.giveBack(counted);
        return tooManyAttempts(wrongTooOften, wait);
    }
    Result<Login> result = guarded<Login>(store_, [&]() -> Result<Login> {
        // An unknown address and a wrong password get the same answer, after the same work.
        const auto account = store_.accountByEmailKey(key);
        // An account without a password hash is treated like a missing one: the password is then
        // checked against decoyHash_.
        const bool known = account && account->passwordHash;
        const Result<bool> matches =
            verifyOnPool(known ? *account->passwordHash : decoyHash_, password);
        // An error here means that the password was not judged at all. Its code differs from
        // InvalidCredentials, so the attempt is given back below.
        if (const Error* error = std::get_if<Error>(&matches))
            return *error;
        // `known` has to be tested again: a password that happened to match the decoy must not
        // reach openSession, where `account` may be empty.
        if (!known || !std::get<bool>(matches))
            return invalidCredentials();
        return openSession(account->playerId, false);
    });
    // Every attempt was counted as a failure; only a wrong password stays one. A success
    // starts the owner's own count afresh, not the count from everywhere, which a guesser
    // elsewhere would otherwise see reset.
    const Error* error = std::get_if<Error>(&result);
    if (error == nullptr)
        signInFailuresByAccountAndAddress_.forget(countedHere);
    // Suppose each counter stood at 2 before this attempt and so stands at 3 now. A wrong password
    // leaves 3, 3 and 3. Another error, such as Unavailable, returns all three to 2. A success
    // clears the account-and-address count and returns the other two to 2.
    if (error == nullptr || error->code != ErrorCode::InvalidCredentials) {
        if (error != nullptr)
            signInFailuresByAccountAndAddress_.giveBack(countedHere);
        signInFailuresByAccount_.giveBack(counted);
        signInFailuresByAddress_.giveBack(address);
    }
    return result;
}

// Registers an account and signs it in at once. The steps go from cheap to costly: form checks, a
// look-up of the address, a new-account slot, and only then the hash.
Result<Login> Backend::registerUser(const std::string& titleId, const std::string& email,
                                    const std::string& password, const std::string& address) {
    if (auto error = checkTitle(titleId))
        return *error;
    if (auto error = checkNewEmail(email, config_.limits))
        return *error;
    if (auto error = checkNewPassword(password, config_.limits))
        return *error;
    const Error taken = fail(ErrorCode::EmailTaken,
                             "An account with this e-mail address exists already. Sign in, or "
                             "ask for a recovery mail if you forgot the password.");
    const std::string key = emailKey(email);
    return guarded<Login>(store_, [&]() -> Result<Login> {
        // This early look-up spares a slot and a hash for an address already in use. It does not
        // settle the matter, since another registration can still come first; the outcome of
        // createAccount() does.
        if (store_.accountByEmailKey(key))
            return taken;
        if (const auto wait = newAccountsByAddress_.take(address, nowMs()))
            return tooManyNewAccounts(wait);
        Result<std::string> hash = hashOnPool(password);
        if (const Error* error = std::get_if<Error>(&hash)) {
            newAccountsByAddress_.giveBack(address);
            return *error;
        }
        NewAccount account;
        // The address is kept as it was typed, and that is where mailRecoveryCode sends. Look-ups
        // go by emailKey instead.
        account.email = email;
        account.emailKey = key;
        account.passwordHash = std::move(std::get<std::string>(hash));
        account.createdMs = nowMs();
        const CreateOutcome outcome = createAccount(account);
        if (outcome == CreateOutcome::Created)
            return openSession(account.playerId, true);
        // No account came of it, so the slot goes back. EmailTaken at this point means that
        // another registration took the address while the password was being hashed.
        newAccountsByAddress_.giveBack(address);
        return outcome == CreateOutcome::EmailTaken ? taken : unavailable();
    });
}

Result<Done> Backend::sendAccountRecoveryEmail(const std::string& titleId, const std::string& email,
                                               const std::string& address) {
    if (auto error = checkTitle(titleId))
        return *error;
    if (auto error = checkKnownEmail(email, config_.limits))
        return *error;
    // Nothing up to the answer depends on whether an account has the address: the counts are
    // kept for unknown addresses too, and the mail is looked up and written after the answer.
    const std::string key = emailKey(email);
    const std::string counted = accountCount(key, address);
    if (const auto wait = recoveryMailsByAccount_.take(counted, nowMs()))
        return tooManyAttempts("Too many recovery mails were asked for this address.", wait);
    if (const auto wait = recoveryMailsByAddress_.take(address, nowMs())) {
        recoveryMailsByAccount_.giveBack(counted);
        return tooManyAttempts("Too many recovery mails were asked from your network.", wait);
    }
    // Without a pool the mail is written during the call, and a failure reaches the caller as
    // Unavailable. With one, Done means only that the job was queued.
    if (!mailPool_)
        return guarded<Done>(store_, [&] { return mailRecoveryCode(key); });
    // The job outlives this call, so it holds its own copy of `key`. It also holds a bare `this`,
    // so the Backend must live until the job has run.
    if (mailPool_->post([this, key] { mailInBackground(key); }))
        return Done{};
    // The pool did not take the job and no mail will follow, so neither count may keep it.
    recoveryMailsByAccount_.giveBack(counted);
    recoveryMailsByAddress_.giveBack(address);
    return busy();
}

// Makes a code, stores its digest and mails the code itself. An unknown key, or an account without
// an address, ends in the same Done as a mail sent.
Done Backend::mailRecoveryCode(const std::string& key) {
    const auto account = store_.accountByEmailKey(key);
    if (!account || !account->email)
        return Done{};
    const std::string code = recovery_code::make();
    // The store receives only a digest of the normalised code. resetPassword normalises and
    // digests what the player types in the same way, so the two must change together or mailed
    // codes stop matching. Dereferencing the result relies on normalise() accepting whatever
    // make() produces.
    store_.addRecoveryCode(secrets::digest(digestKey_, *recovery_code::normalise(code)),
                           account->playerId, expiryAfter(config_.recoveryCodeLifetime), nowMs());
    // Sent after the code is stored, so that no mail carries a code the store has yet to learn. If
    // sending throws, this function does not take the stored code back.
    outbox_.send({*account->email, "Your Ludo Zorvi recovery code",
                  recoveryMailBody(code, config_.recoveryCodeLifetime)});
    return Done{};
}

Result<Done> Backend::resetPassword(const std::string& titleId, const std::string& code,
                                    const std::string& newPassword) {
    if (auto error = checkTitle(titleId))
        return *error;
    const Error invalidCode =
        fail(ErrorCode::InvalidCode, "This recovery code is wrong, used or expired. Ask for a new "
                                     "recovery mail.");
    const auto normalised = recovery_code::normalise(code);
    if (!normalised)
        return invalidCode;
    // Checked before the code is redeemed, so a password that breaks the rules does not cost the
    // player the code.
    if (auto error = checkNewPassword(newPassword, config_.limits))
        return *error;
    return guarded<Done>(store_, [&]() -> Result<Done> {
        // Only a live code earns the cost of a hash.
        const std::string codeDigest = secrets::digest(digestKey_, *normalised);
        if (!store_.recoveryCodePlayer(codeDigest, nowMs()))
            return invalidCode;
        const Result<std::string> hash = hashOnPool(newPassword);
        if (const Error* error = std::get_if<Error>(&hash))
            return *error;
        const std::int64_t now = nowMs();
        // Redeeming is what decides. The code may have expired or been used while the hash was
        // computed, so the time is read afresh and an empty result is answered like a wrong code.
        const auto player = store_.redeemRecoveryCode(codeDigest, now, std::get<std::string>(hash));
        if (!player)
            return invalidCode;
        // Uses the same instant as the redemption, so the password change and the revocation share
        // one point in time.
        revokeRealtimeTokens(*player, now);
        return Done{};
    });
}

Result<Done> Backend::updateDisplayName(const std::string& ticket, const std::string& displayName) {
    return guarded<Done>(store_, [&]() -> Result<Done> {
        // The player comes from the ticket, not from a parameter, so a caller can rename only the
        // account it is signed in to.
        const auto player = signedInPlayer(ticket);
        if (!player)
            return notSignedIn();
        if (displayName.size() > config_.limits.maxDisplayNameLength)
            return tooLong("The display name", config_.limits.maxDisplayNameLength);
        if (displayName.empty() || !checks::isSingleLine(displayName))
            return fail(ErrorCode::InvalidRequest,
                        "The display name must be a non-empty line of text.");
        store_.setDisplayName(*player, displayName);
        return Done{};
    });
}

} // namespace backend
