#pragma once

#include "account/friends_screen.h"
#include "core/notice.h"
#include "core/picture.h"

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"
#include "engine/widgets.h"

#include <functional>
#include <string>
#include <vector>

class PlayFabFriendScript;
class PlayFabManager;

// The friends screen of the menu: the backend friends with their names, pictures and online
// status, a name filter, removal after a confirmation, and the challenge to the player's
// private room; after them, for a player signed in with the social network, his friends there
// who may be invited to the game, with a reward per invitation. It is built anew each time it
// opens and keeps nothing when it closes. While it lives it is the backend controller's friends
// screen and GameManager.facebookFriendsMenu. The list shows a page of entries at a time.
class FacebookFriendsMenu : public engine::Behaviour, public FriendsScreen {
  public:
    using ElementRef = engine::Ref<engine::Element>;
    // Makes the empty entry `index` of a backend friend, or of a social-network friend, under
    // `list` (the scene's templates).
    using EntryTemplate = std::function<PlayFabFriendScript&(engine::Element& list, int index)>;

    // Scene content.
    ElementRef list;
    EntryTemplate friendTemplate2;
    EntryTemplate friendTemplate;
    // Says what became of an invitation.
    engine::Ref<Notice> notice;
    ElementRef friendsMenu;
    engine::Ref<engine::InputField> filterInputField;
    ElementRef confirmDialog, confirmDialogText, confirmDialogButton;
    // Says how to make a challenge possible while the player has no private room open.
    ElementRef challengeHint;
    ElementRef pageText, previousPageButton, nextPageButton;
    engine::Ref<PlayFabManager> playFabManager;
    std::vector<engine::Ref<PlayFabFriendScript>> friendsObjects;
    std::vector<Picture> playersAvatars;

    static constexpr int kRowsPerPage = 6;
    static constexpr float kRowHeight = 130.0f;

    // FriendsScreen.
    void addPlayFabFriends(const std::vector<std::string>& playfabIDs,
                           const std::vector<std::string>& playfabFBName,
                           const std::vector<std::string>& playfabFBID) override;
    void updateName(int i, const std::string& text, const std::string& id) override;
    void updatePicture(int i, const Picture& picture) override;
    void updateFriendStatus(int status, const std::string& id) override;
    void showFriends() override;
    void AddFacebookFriend(const std::string& friendsNames, const std::string& friendsIDs,
                           const std::string& friendsAvatars) override;

    void RemoveFriend(const std::string& id, PlayFabFriendScript& entry);
    void removeFriendRequest(const std::string& id, engine::Ref<PlayFabFriendScript> entry);
    // Closes the screen and invites the friend to the private room the player waits in.
    void ChallengeFriend(const std::string& id);
    // Sends the social-network friend `i` an invitation to the game; each one sent pays
    // rewardCoinsForFriendInvite.
    void InviteFriend(const std::string& i);
    void FilterFriends();
    void hideFriends();
    void nextPage();
    void previousPage();

    // The player waits in the private room he made: a challenge names a room a friend can join.
    static bool canChallenge();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    PlayFabFriendScript* entry(int i) const;
    // Places the listable entries of the current page and hides every other one.
    void layOut();
    void clearEntries();
    int page_ = 0;
    int socialEntries_ = 0;
};
