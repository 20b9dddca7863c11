#pragma once

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

#include <string>

// One friend's entry on the friends screen, a backend friend's or a social-network friend's:
// who he is, what it shows of him, and whether the screen may show it (his name has arrived,
// it passes the filter, he was not removed).
class PlayFabFriendScript : public engine::Behaviour {
  public:
    using ElementRef = engine::Ref<engine::Element>;

    std::string playfabID;
    // A social-network friend's id there; empty for a backend friend.
    std::string facebookId;
    ElementRef statusIndicator;     // its colour shows the status
    ElementRef statusIndicatorText; // "Online" or "Offline"
    ElementRef friendName;          // "FriendName"
    ElementRef friendAvatar;        // "Avatar/FriendAvatar"
    ElementRef challengeButton;     // "InviteFriendButton": a challenge, or an invitation
    ElementRef removeButton;        // "DeleteFriend"

    // The name as shown; empty until the friend's record gives one.
    std::string shownName;
    bool passesFilter = true;
    bool removed = false;

    // 0 shows Offline, 2 Online; any other code leaves the indicator as it was.
    void showStatus(int status);
    bool listable() const { return !shownName.empty() && passesFilter && !removed; }
};
