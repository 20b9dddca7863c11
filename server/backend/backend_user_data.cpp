/*
 * Reads and updates the key-value entries kept for each player. Any signed-in player may read
 * another's entries, but gets only the public ones; updates go to the ticket's own player. An
 * update is checked as a whole before the store sees it, so one bad entry means that nothing is
 * written.
 */
#include "server/backend/backend.h"

#include "server/backend/backend_errors.h"
#include "server/backend/input_checks.h"

namespace backend {

namespace {

// Returns the first problem found, or nothing if the update is acceptable. Testing the number of
// keys first bounds the loop that follows.
std::optional<Error> checkUpdate(const std::map<std::string, std::string>& data,
                                 const Limits& limits) {
    if (data.size() > limits.maxKeysPerUpdate)
        return fail(ErrorCode::LimitExceeded, "An update may name at most " +
                                                  std::to_string(limits.maxKeysPerUpdate) +
                                                  " keys.");
    for (const auto& [key, value] : data) {
        // The key is checked before its value because the messages about the value quote it: by
        // then it is known to be short and a single line.
        if (key.size() > limits.maxKeyLength)
            return tooLong("A key", limits.maxKeyLength);
        if (key.empty() || !checks::isSingleLine(key))
            return fail(ErrorCode::InvalidRequest, "A key must be a non-empty line of text.");
        if (value.size() > limits.maxValueLength)
            return tooLong("The value of \"" + key + "\"", limits.maxValueLength);
        if (!checks::isValueText(value))
            return fail(ErrorCode::InvalidRequest,
                        "The value of \"" + key + "\" must be UTF-8 text without NUL characters.");
    }
    return std::nullopt;
}

} // namespace

Result<PlayerData> Backend::getUserData(const std::string& ticket, const std::string& playerId) {
    return guarded<PlayerData>(store_, [&]() -> Result<PlayerData> {
        const auto reader = signedInPlayer(ticket);
        if (!reader)
            return notSignedIn();
        const Error unknown = fail(ErrorCode::AccountNotFound, "No player has this id.");
        if (!checks::isPlayerId(playerId))
            return unknown;
        const auto stored = store_.userData(playerId);
        // An empty result means that there is no such player. A player without entries passes this
        // test and yields an empty answer.
        if (!stored)
            return unknown;
        // Another player's private entries are the owner's alone.
        const bool own = *reader == playerId;
        PlayerData data;
        for (const auto& [key, entry] : *stored) {
            // Private entries of others are left out without an error, so the reader is not told
            // that something was withheld.
            if (own || entry.publicRead)
                data[key] = DataEntry{entry.value, entry.updatedMs, entry.publicRead};
        }
        return data;
    });
}

Result<Done> Backend::updateUserData(const std::string& ticket,
                                     const std::map<std::string, std::string>& data,
                                     bool publicRead) {
    return guarded<Done>(store_, [&]() -> Result<Done> {
        const auto player = signedInPlayer(ticket);
        if (!player)
            return notSignedIn();
        if (auto error = checkUpdate(data, config_.limits))
            return *error;
        // An empty update succeeds without a store call, but only after the session was checked.
        if (data.empty())
            return Done{};
        // This limit covers all the keys a player keeps, whereas maxKeysPerUpdate bounds one
        // request. The one publicRead flag is passed for the whole update, so entries of different
        // visibility need separate calls.
        if (!store_.mergeUserData(*player, data, publicRead, nowMs(),
                                  config_.limits.maxKeysPerPlayer))
            return fail(ErrorCode::LimitExceeded,
                        "A player may keep at most " +
                            std::to_string(config_.limits.maxKeysPerPlayer) +
                            " keys; this update would add more.");
        return Done{};
    });
}

} // namespace backend
