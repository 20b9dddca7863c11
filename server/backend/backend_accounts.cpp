#include "server/backend/backend.h"

#include "server/backend/backend_errors.h"
#include "server/backend/input_checks.h"
#include "server/backend/recovery_code.h"
#include "server/backend/secrets.h"

namespace backend {

namespace {

Error invalidCredentials() {
    return fail(ErrorCode::InvalidCredentials, "The e-mail address or the password is wrong.");
}

// Bounds and form of an e-mail address, in the order a player can fix them.
std::optional<Error> checkEmail(const std::string& email, const Limits& limits) {
    if (email.size() > limits.maxEmailLength)
        return tooLong("The e-mail address", limits.maxEmailLength);
    if (!checks::isEmailForm(email))
        return fail(ErrorCode::InvalidEmail,
                    "This is not an e-mail address: write it as name@example.com.");
    return std::nullopt;
}

// A password to be set: long enough to resist guessing, short enough to hash cheaply.
std::optional<Error> checkNewPassword(const std::string& password, const Limits& limits) {
    if (password.size() > limits.maxPasswordLength)
        return tooLong("The password", limits.maxPasswordLength);
    if (checks::characterCount(password) < limits.minPasswordLength)
        return fail(ErrorCode::InvalidPassword, "The password must have at least " +
                                                    std::to_string(limits.minPasswordLength) +
                                                    " characters.");
    return std::nullopt;
}

std::string recoveryMailBody(const std::string& code, std::chrono::seconds lifetime) {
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
                                         bool createAccount) {
    if (auto error = checkTitle(titleId))
        return *error;
    if (customId.size() > config_.limits.maxCustomIdLength)
        return tooLong("The device id", config_.limits.maxCustomIdLength);
    if (customId.empty() || !checks::isSingleLine(customId))
        return fail(ErrorCode::InvalidRequest, "The device id must be a non-empty line of text.");
    return guarded<Login>(store_, [&]() -> Result<Login> {
        if (auto account = store_.accountByCustomId(customId))
            return openSession(account->playerId, false);
        if (!createAccount)
            return fail(ErrorCode::AccountNotFound,
                        "No account belongs to this device id. Sign in as a new guest.");
        NewAccount account{{}, customId, std::nullopt, std::nullopt, nowMs()};
        if (this->createAccount(account) == CreateOutcome::Created)
            return openSession(account.playerId, true);
        // Another sign-in with the same id created the account meanwhile.
        if (auto existing = store_.accountByCustomId(customId))
            return openSession(existing->playerId, false);
        return unavailable();
    });
}

Result<Login> Backend::loginWithEmail(const std::string& titleId, const std::string& email,
                                      const std::string& password) {
    if (auto error = checkTitle(titleId))
        return *error;
    if (auto error = checkEmail(email, config_.limits))
        return *error;
    if (password.size() > config_.limits.maxPasswordLength)
        return tooLong("The password", config_.limits.maxPasswordLength);
    return guarded<Login>(store_, [&]() -> Result<Login> {
        // An unknown address and a wrong password get the same answer.
        const auto account = store_.accountByEmail(email);
        if (!account || !account->passwordHash ||
            !secrets::passwordMatches(*account->passwordHash, password))
            return invalidCredentials();
        return openSession(account->playerId, false);
    });
}

Result<Login> Backend::registerUser(const std::string& titleId, const std::string& email,
                                    const std::string& password) {
    if (auto error = checkTitle(titleId))
        return *error;
    if (auto error = checkEmail(email, config_.limits))
        return *error;
    if (auto error = checkNewPassword(password, config_.limits))
        return *error;
    const Error taken = fail(ErrorCode::EmailTaken,
                             "An account with this e-mail address exists already. Sign in, or "
                             "ask for a recovery mail if you forgot the password.");
    return guarded<Login>(store_, [&]() -> Result<Login> {
        if (store_.accountByEmail(email))
            return taken;
        auto hash = secrets::hashPassword(password, config_.fastPasswordHashing);
        if (!hash) {
            store_.log("registration failed: no memory to hash a password");
            return unavailable();
        }
        NewAccount account{{}, std::nullopt, email, std::move(hash), nowMs()};
        switch (createAccount(account)) {
        case CreateOutcome::Created:
            return openSession(account.playerId, true);
        case CreateOutcome::EmailTaken:
            return taken;
        default:
            return unavailable();
        }
    });
}

Result<Done> Backend::sendAccountRecoveryEmail(const std::string& titleId,
                                               const std::string& email) {
    if (auto error = checkTitle(titleId))
        return *error;
    if (auto error = checkEmail(email, config_.limits))
        return *error;
    return guarded<Done>(store_, [&]() -> Result<Done> {
        const auto account = store_.accountByEmail(email);
        if (!account || !account->email)
            return fail(ErrorCode::AccountNotFound, "No account has this e-mail address.");
        const std::string code = recovery_code::make();
        store_.addRecoveryCode(secrets::digest(digestKey_, *recovery_code::normalise(code)),
                               account->playerId, expiryAfter(config_.recoveryCodeLifetime),
                               nowMs());
        outbox_.send({*account->email, "Your Ludo Zorvi recovery code",
                      recoveryMailBody(code, config_.recoveryCodeLifetime)});
        return Done{};
    });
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
    if (auto error = checkNewPassword(newPassword, config_.limits))
        return *error;
    return guarded<Done>(store_, [&]() -> Result<Done> {
        const auto hash = secrets::hashPassword(newPassword, config_.fastPasswordHashing);
        if (!hash) {
            store_.log("password reset failed: no memory to hash a password");
            return unavailable();
        }
        if (!store_.redeemRecoveryCode(secrets::digest(digestKey_, *normalised), nowMs(), *hash))
            return invalidCode;
        return Done{};
    });
}

Result<Done> Backend::updateDisplayName(const std::string& ticket, const std::string& displayName) {
    return guarded<Done>(store_, [&]() -> Result<Done> {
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
