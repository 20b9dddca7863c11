/*
 * Plays the sign-in, menu and match-result steps one at a time. Update picks a step by the active
 * scene, and the step schedules its press through after, which holds further steps back until the
 * press has run. Linking, inviting and sharing note the coins and the time, then compare them on
 * later updates to see whether the reward came or the wait ran out. In the menu, linking comes
 * before inviting, and the friends list is closed last.
 */
#include "autoplay/social_autoplay.h"

#include "autoplay/presses.h"

#include "account/play_fab_manager.h"
#include "core/game_manager.h"
#include "core/static_strings.h"
#include "social/play_fab_friend_script.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/settings.h"

#include <string_view>
#include <vector>

namespace autoplay {

namespace {

// How long an answer that pays coins is waited for before the step is told as it stands.
constexpr double kPaidWithinSeconds = 30.0;
// The link goes through the browser's log-in first: a person may take a while.
constexpr double kLinkedWithinSeconds = 600.0;
// The social friends come from the social network after the backend's list.
constexpr double kFriendsWithinSeconds = 20.0;

int ownCoins() {
    return GameManager::Instance().myPlayerData->GetCoins();
}

std::string coinsChange(int before, int after) {
    return "coins " + std::to_string(before) + " -> " + std::to_string(after);
}

// The social-network rows of the friends list now shown, in their order.
std::vector<const engine::Element*> socialRows() {
    std::vector<const engine::Element*> rows;
    const engine::Element* list = engine::App::current().find("FriendsMenu/List");
    // A missing list skips the loop, so the caller sees it as an empty one.
    for (std::size_t i = 0; list && i < list->childCount(); ++i) {
        const engine::Element& row = list->child(i);
        if (std::string_view(row.name()).starts_with("SocialFriend") && row.activeInHierarchy())
            rows.push_back(&row);
    }
    return rows;
}

std::string rowName(const engine::Element& row) {
    const auto* entry = row.get<PlayFabFriendScript>();
    return entry ? entry->shownName : std::string();
}

} // namespace

bool SocialAutoplay::menuDone() const {
    // Asked between frames too, so through this player's own App.
    const engine::Element* list = app().find("FriendsMenu");
    // A goal not asked for counts as met: with no link and zero invitations, only an open friends
    // list keeps the menu from being done.
    return (!link || linked_) && (sent_ >= invitations || noSocialFriends_) &&
           !(list && list->activeInHierarchy());
}

// Sets pending_ at once and clears it just before act runs, so act may schedule another step. As
// act runs later, callers must capture by value what may be gone by then.
void SocialAutoplay::after(std::function<void()> act) {
    pending_ = true;
    Invoke(kStepCall, app().random().rangeReal(kReactMin, kReactMax), [this, act] {
        pending_ = false;
        act();
    });
}

void SocialAutoplay::report(const std::string& line) {
    if (onReport)
        onReport(line);
}

void SocialAutoplay::Update() {
    if (pending_)
        return;
    const std::string& scene = app().activeScene();
    // Leaving the match scene allows one share in the next match.
    if (scene != "GameScene")
        sharedHere_ = false;
    if (scene == "LoginSplash") {
        if (signIn && usable("LoginCanvas", "FacebookLoginButton"))
            after([] { press("LoginCanvas", "FacebookLoginButton"); });
        return;
    }
    if (scene == "GameScene") {
        shareStep();
        return;
    }
    if (scene != "MenuScene")
        return;
    if (!signedInTold_) {
        signedInTold_ = true;
        const GameManager& game = GameManager::Instance();
        const PlayFabManager* manager = game.playfabManager.get();
        report("signed in: " + app().settings().GetString(StaticStrings::LoggedTypeKey) +
               ", player " + (manager ? manager->PlayFabId : std::string("?")) + ", coins " +
               std::to_string(ownCoins()) + ", avatar " + game.myPlayerData->GetAvatarIndex() +
               ", name " + game.myPlayerData->GetPlayerName());
    }
    // Inviting waits until linking has finished or timed out, so coins paid for the link don't
    // count as an invitation's reward.
    if (link && !linked_)
        linkStep();
    else if (sent_ < invitations && !noSocialFriends_)
        inviteStep();
    else if (usable("FriendsMenu", "CloseButton"))
        after([] { press("FriendsMenu", "CloseButton"); });
}

void SocialAutoplay::linkStep() {
    if (!linkPressedAt_) {
        if (usable("MenuCanvas", "FacebookLinkButton"))
            after([this] {
                // Read after the delay, right before the press, so that coins changed during the
                // delay stay out of the comparison.
                coinsBeforeLink_ = ownCoins();
                linkPressedAt_ = app().time();
                press("MenuCanvas", "FacebookLinkButton");
            });
        return;
    }
    const bool buttonGone = !shown("MenuCanvas/FacebookLinkButton");
    const bool paid = ownCoins() != coinsBeforeLink_;
    // Needs both signs: with the button hidden but coins still 500 -> 500, it waits on until 600 s
    // have passed. A timeout also sets linked_, so linking isn't tried twice.
    if (!(buttonGone && paid) && app().time() - *linkPressedAt_ < kLinkedWithinSeconds)
        return;
    linked_ = true;
    report("linked: " + coinsChange(coinsBeforeLink_, ownCoins()) + ", " +
           app().settings().GetString(StaticStrings::LoggedTypeKey) + ", link button " +
           (buttonGone ? "hidden" : "shown") + ", avatar " +
           GameManager::Instance().myPlayerData->GetAvatarIndex());
}

void SocialAutoplay::inviteStep() {
    if (!shown("FriendsMenu")) {
        listOpenedAt_.reset();
        if (usable("MenuCanvas", "FriendsButton"))
            after([this] {
                // If the press finds the button unusable, the list stays closed, and the next
                // update clears this time and tries again.
                listOpenedAt_ = app().time();
                press("MenuCanvas", "FriendsButton");
            });
        return;
    }
    if (!listOpenedAt_)
        return;
    const std::vector<const engine::Element*> rows = socialRows();
    if (rows.empty()) {
        // Rows may arrive late, so an empty list means no friends only after 20 s. The flag then
        // ends inviting and lets menuDone come true.
        if (app().time() - *listOpenedAt_ >= kFriendsWithinSeconds) {
            noSocialFriends_ = true;
            report("social friends: none");
        }
        return;
    }
    if (!friendsTold_) {
        friendsTold_ = true;
        std::string names;
        for (const engine::Element* row : rows)
            names += (names.empty() ? "" : ", ") + rowName(*row);
        report("social friends: " + names);
    }
    if (invitedAt_) {
        // Any change in coins ends the wait early. After 30 s the invitation is counted even if
        // unpaid, so the steps go on.
        if (ownCoins() == coinsBeforeInvite_ && app().time() - *invitedAt_ < kPaidWithinSeconds)
            return;
        report("invitation " + std::to_string(++sent_) + " to " + invitedName_ + ": " +
               coinsChange(coinsBeforeInvite_, ownCoins()));
        invitedAt_.reset();
        return;
    }
    // Goes round the rows: with 3 friends, invitations 0, 1, 2 and 3 go to rows 0, 1, 2 and 0.
    const engine::Element& row = *rows[static_cast<std::size_t>(sent_) % rows.size()];
    const std::string path = "FriendsMenu/List/" + row.name();
    if (!usable(path.c_str(), "InviteFriendButton"))
        return;
    after([this, path, name = rowName(row)] {
        coinsBeforeInvite_ = ownCoins();
        invitedAt_ = app().time();
        invitedName_ = name;
        press(path.c_str(), "InviteFriendButton");
    });
}

void SocialAutoplay::shareStep() {
    if (!shareResults)
        return;
    if (sharePressedAt_) {
        if (ownCoins() == coinsBeforeShare_ && app().time() - *sharePressedAt_ < kPaidWithinSeconds)
            return;
        report("shared game " + std::to_string(games_) + ": " +
               coinsChange(coinsBeforeShare_, ownCoins()));
        // Clears only the wait; sharedHere_ stays set, so this match isn't shared again.
        sharePressedAt_.reset();
        return;
    }
    if (sharedHere_ || !usable("Results", "FacebookShareButton"))
        return;
    // Under way from now on, so that the leave waits through the person's delay too.
    sharedHere_ = true;
    ++games_;
    coinsBeforeShare_ = ownCoins();
    // Counted from scheduling, so a delay of 1.2 s leaves 28.8 s for the coins to change.
    sharePressedAt_ = app().time();
    after([] { press("Results", "FacebookShareButton"); });
}

} // namespace autoplay
