/*
 * Fills the friends screen and keeps the chat service's followed friends in step with the
 * backend's list. friendsListed starts a build: it requests a record for each friend, renews the
 * chat's list and gives the screen its entries, which friendRecordRead completes by index as
 * answers arrive. Answers carry the number of their build, and those from an earlier build are
 * dropped because their indexes belong to an older list. Statuses come in separately through
 * statusReported.
 */
#include "account/play_fab_friends.h"

#include "account/facebook_manager.h"
#include "account/friends_screen.h"
#include "account/picture_download.h"
#include "core/game_manager.h"
#include "core/parse_int.h"
#include "core/player_data.h"
#include "core/static_strings.h"
#include "core/text_fields.h"
#include "platform/chat_client.h"

#include "engine/log.h"

#include <algorithm>
#include <optional>

void PlayFabFriends::GetPlayfabFriends() {
    app().service<BackendClient>().GetFriendsList(
        lifetime().guard(
            [this](const std::vector<FriendInfo>& friends) { friendsListed(friends); }),
        [](const BackendError& error) {
            engine::Debug::LogError("Playfab Error: the friends list could not be read: " +
                                    error.message + " Open the friends list again in a moment.");
        });
}

void PlayFabFriends::friendsListed(const std::vector<FriendInfo>& friends) {
    GameManager& game = GameManager::Instance();
    // With build 1 still waiting for records, a second list makes builds_ 2, and the answers
    // holding 1 no longer touch the screen.
    const int build = ++builds_;
    std::vector<std::string> ids;
    // Friends beyond kMostFriends are neither looked up, nor followed, nor shown.
    const std::size_t count = std::min(friends.size(), kMostFriends);
    BackendClient& backend = app().service<BackendClient>();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& id = friends[i].FriendPlayFabId;
        ids.push_back(id);
        // Read by the backend id rather than the display name the list carries: a display name
        // is whatever its player set, and read as an id it could show another player's name.
        backend.GetUserData(id,
                            lifetime().guard([this, build, index = static_cast<int>(i),
                                              id](const UserData& record) {
                                friendRecordRead(build, index, id, record);
                            }),
                            [](const BackendError&) {});
    }
    if (ChatClient* chat = game.chatClient) {
        // The old list is removed before the new one is added; the other way round, a friend on
        // both would end up not followed.
        if (!game.friendsIDForStatus.empty())
            chat->RemoveFriends(game.friendsIDForStatus);
        if (!ids.empty())
            chat->AddFriends(ids);
    }
    // statusReported accepts only ids in this list, so it must match what the chat was just told
    // to follow.
    game.friendsIDForStatus = ids;
    // Statuses of friends no longer followed would only pile up.
    std::erase_if(game.friendsStatuses, [&ids](const std::vector<std::string>& pair) {
        // A row is an id followed by its status; empty rows go too, as they have no id to compare.
        return pair.empty() || std::find(ids.begin(), ids.end(), pair[0]) == ids.end();
    });
    // The chat's list is already renewed by now, so statuses are followed even while no screen is
    // open.
    if (!screen)
        return;
    // The names are empty strings, one per id, because they come later with the records: three
    // friends give three empty names.
    screen->addPlayFabFriends(ids, std::vector<std::string>(ids.size()), {});
    FacebookManager* facebook = game.facebookManager.get();
    // Invitable friends are asked for only if the remembered sign-in is "Facebook"; otherwise the
    // screen is shown as it is.
    if (!facebook || app().settings().GetString(StaticStrings::LoggedTypeKey) != "Facebook") {
        screen->showFriends();
        return;
    }
    facebook->getFacebookInvitableFriends(lifetime().guard(
        [this, build](const std::vector<social_graph::InvitableFriend>& invitable) {
            // A list for a screen closed or built again since is late.
            if (build != builds_ || !screen)
                return;
            for (const social_graph::InvitableFriend& person : invitable)
                screen->AddFacebookFriend(person.name, person.id, person.pictureUrl);
        }));
}

void PlayFabFriends::friendRecordRead(int build, int index, const std::string& id,
                                      const UserData& record) {
    if (build != builds_ || !screen)
        return;
    const auto name = record.find("PlayerName");
    // updateName is what reveals an entry, so a friend without a usable name stays hidden.
    if (name == record.end() || isBlank(name->second.value))
        return;
    screen->updateName(index, plainText(name->second.value, StaticStrings::longestPlayerName), id);
    const auto avatar = record.find("AvatarIndex");
    // Compared as text before any parsing, since this value selects the picture's address instead
    // of a place in the table.
    if (avatar != record.end() && avatar->second.value == MyPlayerData::SocialAvatarIndex)
        return showSocialPicture(build, index, record);
    const std::vector<Picture>* table = sceneAvatarTable();
    if (avatar == record.end() || !table)
        return;
    // Any index the table lacks keeps the template's picture.
    const std::optional<std::int32_t> at = parseInt32(avatar->second.value);
    // The sign is tested before the cast, which would turn -1 into a huge index. In a table of 5,
    // "4" is the last that fits; "5" or a text that is no number changes nothing.
    if (at && *at >= 0 && static_cast<std::size_t>(*at) < table->size())
        screen->updatePicture(index, (*table)[static_cast<std::size_t>(*at)]);
}

void PlayFabFriends::showSocialPicture(int build, int index, const UserData& record) {
    // Without an address the template's picture stays.
    const auto url = record.find(std::string(MyPlayerData::PlayerAvatarUrlKey));
    if (url == record.end())
        return;
    downloadPicture(url->second.value, lifetime(), [this, build, index](const Picture& picture) {
        // Checked a second time, because the list may have been built again while the picture was
        // downloading.
        if (build == builds_ && screen)
            screen->updatePicture(index, picture);
    });
}

void PlayFabFriends::statusReported(const std::string& id, int status) {
    GameManager& game = GameManager::Instance();
    const auto& followed = game.friendsIDForStatus;
    // A late report about a friend who has since been dropped must not bring his row back.
    if (std::find(followed.begin(), followed.end(), id) == followed.end())
        return;
    auto& statuses = game.friendsStatuses;
    const auto known = std::find_if(statuses.begin(), statuses.end(), [&id](const auto& pair) {
        return !pair.empty() && pair[0] == id;
    });
    // Replaces the row instead of adding one, so an id keeps a single row: status 2 is stored as
    // the id and "2".
    if (known != statuses.end())
        (*known) = {id, std::to_string(status)};
    else
        statuses.push_back({id, std::to_string(status)});
    // The status is stored first, so it is kept even when no screen is there to show it.
    if (screen)
        screen->updateFriendStatus(status, id);
}
