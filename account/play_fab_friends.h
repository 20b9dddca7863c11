#pragma once

#include "account/play_fab_part.h"
#include "platform/backend_client.h"

#include <cstddef>
#include <string>
#include <vector>

class FriendsScreen;

// The friends side of the backend controller: builds the friends screen from the backend's
// list (names and pictures filling in as the friends' records arrive), keeps the chat service
// following exactly those friends, and takes the statuses it reports.
class PlayFabFriends : public PlayFabPart {
  public:
    explicit PlayFabFriends(engine::Behaviour& owner) : PlayFabPart(owner) {}

    // The friends screen while the menu scene shows one; null elsewhere.
    FriendsScreen* screen = nullptr;

    // The chat service follows as many ids per player; a longer list shows its first ones.
    static constexpr std::size_t kMostFriends = 500;

    // Asks the backend for the friends list and builds the screen from it. A failure is logged
    // and the screen stays closed.
    void GetPlayfabFriends();
    // The chat service's report of `id`'s status: kept in GameManager.friendsStatuses and shown.
    // An id this client does not follow is ignored: nobody else's status is this client's to
    // keep.
    void statusReported(const std::string& id, int status);

  private:
    void friendsListed(const std::vector<FriendInfo>& friends);
    void friendRecordRead(int build, int index, const std::string& id, const UserData& record);
    // The friend's social-network picture, downloaded from his record's address.
    void showSocialPicture(int build, int index, const UserData& record);
    // Builds so far: the answers of an earlier one are late and change nothing.
    int builds_ = 0;
};
