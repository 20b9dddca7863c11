/*
 * Lists, adds and removes the friends of the signed-in player. Each operation first turns the
 * ticket into the owner's id and refuses without one, then makes a single store call inside
 * guarded(), so a store failure is answered as Unavailable.
 */
#include "server/backend/backend.h"

#include "server/backend/backend_errors.h"
#include "server/backend/input_checks.h"

namespace backend {

Result<std::vector<Friend>> Backend::getFriendsList(const std::string& ticket) {
    return guarded<std::vector<Friend>>(store_, [&]() -> Result<std::vector<Friend>> {
        const auto owner = signedInPlayer(ticket);
        if (!owner)
            return notSignedIn();
        std::vector<Friend> list;
        // The entries are moved out of the list the store returned, which is not used again.
        for (auto& entry : store_.friends(*owner))
            list.push_back({std::move(entry.playerId), std::move(entry.displayName)});
        return list;
    });
}

Result<Done> Backend::addFriend(const std::string& ticket, const std::string& friendId) {
    return guarded<Done>(store_, [&]() -> Result<Done> {
        const auto owner = signedInPlayer(ticket);
        if (!owner)
            return notSignedIn();
        const Error unknown = fail(ErrorCode::AccountNotFound, "No player has this id.");
        // A malformed id gets the same answer as a well-formed id that nobody has, without a store
        // call.
        if (!checks::isPlayerId(friendId))
            return unknown;
        if (friendId == *owner)
            return fail(ErrorCode::InvalidRequest, "You cannot be your own friend.");
        // The limit is passed along so that the store decides about it together with the
        // insertion. Adding somebody twice counts as success, which makes a repeated request
        // harmless.
        switch (store_.addFriend(*owner, friendId, config_.limits.maxFriends, nowMs())) {
        case AddFriendOutcome::Added:
        case AddFriendOutcome::AlreadyFriend:
            return Done{};
        case AddFriendOutcome::UnknownPlayer:
            return unknown;
        // Leaves the switch for the error below it, which only a full list reaches.
        case AddFriendOutcome::ListFull:
            break;
        }
        return fail(ErrorCode::LimitExceeded, "Your friends list is full: at most " +
                                                  std::to_string(config_.limits.maxFriends) +
                                                  " friends.");
    });
}

Result<Done> Backend::removeFriend(const std::string& ticket, const std::string& friendId) {
    return guarded<Done>(store_, [&]() -> Result<Done> {
        const auto owner = signedInPlayer(ticket);
        if (!owner)
            return notSignedIn();
        // Nothing by another name can be on the list, so there is nothing to remove.
        if (checks::isPlayerId(friendId))
            store_.removeFriend(*owner, friendId);
        // Removing somebody who is not a friend also succeeds.
        return Done{};
    });
}

} // namespace backend
