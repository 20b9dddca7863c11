#pragma once

#include "core/picture.h"

#include <string>
#include <vector>

// The friends screen as the backend controller fills it: it registers itself as
// PlayFabFriends::screen while it lives. Answers address an entry by its index in the last
// list given, or a friend by id; a screen that has no such entry changes nothing.
class FriendsScreen {
  public:
    virtual ~FriendsScreen() = default;

    // Makes the entries of the backend friends, hidden until their names arrive; shows the
    // screen. `playfabFBID` is not used.
    virtual void addPlayFabFriends(const std::vector<std::string>& playfabIDs,
                                   const std::vector<std::string>& playfabFBName,
                                   const std::vector<std::string>& playfabFBID) = 0;
    // Entry `i` gets its name and is shown.
    virtual void updateName(int i, const std::string& text, const std::string& id) = 0;
    // Entry `i` shows `picture`.
    virtual void updatePicture(int i, const Picture& picture) = 0;
    // 0 shows Offline, 2 Online; other codes change nothing.
    virtual void updateFriendStatus(int status, const std::string& id) = 0;
    // Shows the screen without adding entries.
    virtual void showFriends() = 0;
    // Adds the entry of a social-network friend who may be invited to the game: his name, his
    // id on the social network and the address of his picture (empty: none).
    virtual void AddFacebookFriend(const std::string& friendsNames, const std::string& friendsIDs,
                                   const std::string& friendsAvatars) = 0;
};
