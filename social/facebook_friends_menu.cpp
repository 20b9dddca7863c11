/*
 * Runs the paged friends list: friends from the backend, who can be challenged to a private room
 * or removed, and friends from the social network, who can be invited for coins. Both kinds sit in
 * friendsObjects as references that go empty when an element is destroyed, so readers test them
 * first. addPlayFabFriends starts a new list; names, pictures, statuses and social entries then
 * arrive separately. Code that changes what is listed sets flags on the entries and calls layOut,
 * which alone switches rows on.
 */
#include "social/facebook_friends_menu.h"

#include "account/picture_download.h"
#include "account/play_fab_manager.h"
#include "core/game_manager.h"
#include "core/parse_int.h"
#include "core/player_data.h"
#include "core/screen_refs.h"
#include "core/static_strings.h"
#include "core/text_fields.h"
#include "platform/chat_client.h"
#include "platform/room_client.h"
#include "platform/social_network.h"
#include "social/friend_name.h"
#include "social/play_fab_friend_script.h"

#include "engine/app.h"
#include "engine/log.h"

#include <algorithm>
#include <utility>

using screen_refs::setShown;

namespace {

// What the social network answers is shown or logged as one plain line of at most this much.
constexpr std::size_t kToldAnswer = 120;
constexpr std::size_t kLoggedAnswer = 300;

} // namespace

// Registers the menu with the game manager and, if there is a PlayFabManager at this moment, as
// the screen of its friends object, so that both can reach it.
void FacebookFriendsMenu::Awake() {
    GameManager& game = GameManager::Instance();
    game.facebookFriendsMenu = this;
    playFabManager = game.playfabManager;
    if (PlayFabManager* manager = playFabManager.get())
        manager->friends.screen = this;
    if (engine::InputField* filter = filterInputField.get())
        filter->onValueChanged.AddListener([this](const std::string&) { FilterFriends(); });
}

// Withdraws only its own registration: if another menu has already put itself in friends.screen,
// clearing it here would cut that one off.
void FacebookFriendsMenu::OnDestroy() {
    if (PlayFabManager* manager = playFabManager.get(); manager && manager->friends.screen == this)
        manager->friends.screen = nullptr;
}

// Asks the room service afresh at each call, as the player may leave the room while the list is
// open. Comparing names rejects a privateRoomID left over from another room; the test for an empty
// id keeps two empty names from counting as a match.
bool FacebookFriendsMenu::canChallenge() {
    const GameManager& game = GameManager::Instance();
    const RoomClient* room = engine::App::current().findService<RoomClient>();
    return room && game.type == MyGameType::Private && game.roomOwner && room->InRoom() &&
           !game.privateRoomID.empty() && room->CurrentRoomName() == game.privateRoomID;
}

// Null for a negative index, one past the end, or an entry whose element is gone, so an update
// that comes too late has no effect.
PlayFabFriendScript* FacebookFriendsMenu::entry(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= friendsObjects.size())
        return nullptr;
    return friendsObjects[static_cast<std::size_t>(i)].get();
}

// The page and the social counter go back to 0 with the entries, so the next list starts on its
// first page and numbers its social entries afresh.
void FacebookFriendsMenu::clearEntries() {
    for (const auto& made : friendsObjects)
        if (PlayFabFriendScript* alive = made.get())
            alive->element().Destroy();
    friendsObjects.clear();
    page_ = 0;
    socialEntries_ = 0;
}

void FacebookFriendsMenu::addPlayFabFriends(const std::vector<std::string>& playfabIDs,
                                            const std::vector<std::string>& playfabFBName,
                                            const std::vector<std::string>&) {
    if (const std::vector<Picture>* table = sceneAvatarTable())
        playersAvatars = *table;
    // Emptying the vector first makes position i in friendsObjects the same as position i in
    // playfabIDs, so updateName and updatePicture can address an entry by that index.
    clearEntries();
    setShown(friendsMenu, true);
    engine::Element* container = list.get();
    if (!container || !friendTemplate2)
        return;
    const GameManager& game = GameManager::Instance();
    for (std::size_t i = 0; i < playfabIDs.size(); ++i) {
        const std::string id = playfabIDs[i];
        const std::string name = i < playfabFBName.size() ? playfabFBName[i] : std::string();
        PlayFabFriendScript& made = friendTemplate2(*container, static_cast<int>(i));
        made.playfabID = id;
        made.shownName = cutFriendName(name);
        screen_refs::setText(made.friendName, made.shownName);
        engine::Ref<PlayFabFriendScript> ref(&made);
        if (engine::Element* challenge = made.challengeButton.get())
            if (auto* button = challenge->get<engine::Button>()) {
                button->onClick.RemoveAllListeners();
                button->onClick.AddListener([this, id] { ChallengeFriend(id); });
            }
        if (engine::Element* remove = made.removeButton.get())
            if (auto* button = remove->get<engine::Button>()) {
                button->onClick.RemoveAllListeners();
                button->onClick.AddListener([this, ref] {
                    if (PlayFabFriendScript* alive = ref.get())
                        RemoveFriend(alive->playfabID, *alive);
                });
            }
        // A status the chat reported before the list was built.
        for (const std::vector<std::string>& pair : game.friendsStatuses)
            if (pair.size() == 2 && pair[0] == id)
                made.showStatus(parseInt32(pair[1]).value_or(-1));
        made.element().setScale({1, 1, 1});
        friendsObjects.push_back(ref);
    }
    layOut();
}

void FacebookFriendsMenu::updateName(int i, const std::string& text, const std::string&) {
    engine::Debug::Log(std::to_string(i) + " -- " + std::to_string(friendsObjects.size()));
    PlayFabFriendScript* made = entry(i);
    if (!made)
        return;
    // Cut like every name of the list, so that a long one keeps clear of the buttons.
    made->shownName = cutFriendName(text);
    screen_refs::setText(made->friendName, made->shownName);
    // The new name may match the typed filter where the old one did not, or the reverse, so this
    // one entry is tested again. The page is kept, unlike in FilterFriends.
    if (const engine::InputField* filter = filterInputField.get())
        made->passesFilter = nameMatches(made->shownName, filter->text());
    layOut();
}

void FacebookFriendsMenu::updatePicture(int i, const Picture& picture) {
    if (PlayFabFriendScript* made = entry(i))
        screen_refs::setPicture(made->friendAvatar, picture);
}

// Finds entries by id, not by index. With no match nothing changes here; addPlayFabFriends takes
// statuses reported earlier from friendsStatuses.
void FacebookFriendsMenu::updateFriendStatus(int status, const std::string& id) {
    for (const auto& made : friendsObjects)
        if (PlayFabFriendScript* alive = made.get(); alive && alive->playfabID == id)
            alive->showStatus(status);
}

void FacebookFriendsMenu::showFriends() {
    setShown(friendsMenu, true);
    layOut();
}

void FacebookFriendsMenu::AddFacebookFriend(const std::string& friendsNames,
                                            const std::string& friendsIDs,
                                            const std::string& friendsAvatars) {
    engine::Element* container = list.get();
    const engine::Element* screen = friendsMenu.get();
    // A list that arrives for a closed screen has nowhere to go.
    if (friendsNames.empty() || !container || !friendTemplate || !screen || !screen->activeSelf())
        return;
    PlayFabFriendScript& made = friendTemplate(*container, socialEntries_++);
    made.facebookId = friendsIDs;
    made.shownName = cutFriendName(friendsNames);
    screen_refs::setText(made.friendName, made.shownName);
    if (const engine::InputField* filter = filterInputField.get())
        made.passesFilter = nameMatches(made.shownName, filter->text());
    if (engine::Element* invite = made.challengeButton.get())
        if (auto* button = invite->get<engine::Button>()) {
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([this, friendsIDs] { InviteFriend(friendsIDs); });
        }
    made.element().setScale({1, 1, 1});
    friendsObjects.emplace_back(&made);
    // The picture may come after the entry is destroyed, so the entry's lifetime goes with the
    // request and the callback reaches it through a reference.
    if (!friendsAvatars.empty())
        downloadPicture(friendsAvatars, made.lifetime(),
                        [ref = engine::Ref<PlayFabFriendScript>(&made)](const Picture& picture) {
                            if (PlayFabFriendScript* alive = ref.get())
                                screen_refs::setPicture(alive->friendAvatar, picture);
                        });
    layOut();
}

void FacebookFriendsMenu::InviteFriend(const std::string& i) {
    engine::Debug::Log(i);
    // Captures a copy of the notice reference and not the menu, because the answer may arrive when
    // the menu no longer exists.
    const auto tell = [shown = notice](const std::string& text) {
        if (Notice* alive = shown.get())
            alive->show(text);
    };
    SocialNetwork* network = app().findService<SocialNetwork>();
    PlayFabManager* manager = playFabManager.get();
    if (!network || !network->IsInitialized() || !manager) {
        tell("Invitations go through the social network, which is not available now. Try again "
             "after the next start of the game.");
        return;
    }
    // The reward follows the answer even when the menu is left meanwhile.
    network->AppRequest(
        std::string(StaticStrings::facebookInviteMessage), {i},
        manager->lifetime().guard([manager, tell](const AppRequestResult& result) {
            engine::Debug::Log(std::string("RESULT: Cancelled - ") +
                               (result.cancelled ? "true" : "false"));
            // Coins are added only for an answer that is neither cancelled nor carries an error. A
            // cancelled one is logged without a message to the player; an error is shown,
            // shortened to kToldAnswer.
            if (!result.cancelled && result.error.empty()) {
                manager->addCoinsRequest(StaticStrings::rewardCoinsForFriendInvite);
                tell("Invitation sent: + " +
                     std::to_string(StaticStrings::rewardCoinsForFriendInvite) + " coins.");
            } else if (!result.cancelled) {
                tell("The invitation was not sent: " + plainText(result.error, kToldAnswer) +
                     ". Try again in a moment.");
            }
            engine::Debug::Log("REQUEST RESULT: " + plainText(result.RawResult, kLoggedAnswer));
        }));
}

// Only asks; the backend call waits for the confirm button. That button serves every entry, so the
// previous listener has to go: asking about A, then about B, then confirming must remove B alone.
void FacebookFriendsMenu::RemoveFriend(const std::string& id, PlayFabFriendScript& made) {
    engine::Debug::Log("click");
    screen_refs::setText(confirmDialogText, "Remove " + made.shownName + " from your friends?");
    setShown(confirmDialog, true);
    if (engine::Element* confirm = confirmDialogButton.get())
        if (auto* button = confirm->get<engine::Button>()) {
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([this, id, ref = engine::Ref<PlayFabFriendScript>(&made)] {
                removeFriendRequest(id, ref);
            });
        }
}

// The entry is marked only once the backend reports success, so a failed request leaves it listed.
// Even when marked it stays in friendsObjects, which keeps the indexes of later entries unchanged
// for updateName and updatePicture.
void FacebookFriendsMenu::removeFriendRequest(const std::string& id,
                                              engine::Ref<PlayFabFriendScript> made) {
    engine::Debug::Log("REMOVE CLICK");
    setShown(confirmDialog, false);
    app().service<BackendClient>().RemoveFriend(id, lifetime().guard([this, made] {
        engine::Debug::Log("Removed friend successfully");
        // The screen may have closed since: its entries are gone and nothing changes.
        if (PlayFabFriendScript* alive = made.get()) {
            alive->removed = true;
            layOut();
        }
    }),
                                                [](const BackendError& error) {
                                                    engine::Debug::Log("Error removing friend: " +
                                                                       std::to_string(error.code));
                                                });
}

void FacebookFriendsMenu::ChallengeFriend(const std::string& id) {
    engine::Debug::Log("Challenge friend: " + id);
    // An invitation with no room, or with a room the player left, could not be used.
    if (!canChallenge()) {
        setShown(challengeHint, true);
        return;
    }
    hideFriends();
    const GameManager& game = GameManager::Instance();
    // The text sent is the payout, a semicolon and the room id, in that order.
    if (PlayFabManager* manager = playFabManager.get())
        manager->challengeFriend(id, std::to_string(game.payoutCoins) + ";" + game.privateRoomID);
}

void FacebookFriendsMenu::FilterFriends() {
    const engine::InputField* filter = filterInputField.get();
    const std::string typed = filter ? filter->text() : std::string();
    for (const auto& made : friendsObjects)
        if (PlayFabFriendScript* alive = made.get())
            alive->passesFilter = nameMatches(alive->shownName, typed);
    page_ = 0;
    layOut();
}

// Destroys the entries rather than just hiding them, so showFriends called next opens an empty
// list until it is filled again. An update by index that comes in between finds no entry.
void FacebookFriendsMenu::hideFriends() {
    if (engine::InputField* filter = filterInputField.get())
        filter->setText("");
    clearEntries();
    setShown(confirmDialog, false);
    setShown(friendsMenu, false);
}

// May step past the last page; layOut brings it back.
void FacebookFriendsMenu::nextPage() {
    ++page_;
    layOut();
}

void FacebookFriendsMenu::previousPage() {
    page_ = std::max(0, page_ - 1);
    layOut();
}

// Switches every living entry off, then on again only those of the current page, so callers need
// not track what was visible before.
void FacebookFriendsMenu::layOut() {
    std::vector<PlayFabFriendScript*> listable;
    for (const auto& made : friendsObjects)
        if (PlayFabFriendScript* alive = made.get()) {
            alive->element().SetActive(false);
            if (alive->listable())
                listable.push_back(alive);
        }
    // Division rounded up, with one page even for an empty list. If kRowsPerPage were 5, 11
    // entries would give (11 + 4) / 5 = 3 pages.
    const int pages =
        std::max(1, (static_cast<int>(listable.size()) + kRowsPerPage - 1) / kRowsPerPage);
    // The list may have shrunk since page_ was set: with 5 rows a page and page_ at 2, going from
    // 11 entries to 10 leaves 2 pages, so page_ drops to 1.
    page_ = std::clamp(page_, 0, pages - 1);
    const bool challenge = canChallenge();
    for (int row = 0; row < kRowsPerPage; ++row) {
        const std::size_t at = static_cast<std::size_t>(page_ * kRowsPerPage + row);
        if (at >= listable.size())
            break;
        engine::Element& shown = listable[at]->element();
        // Placed by row on the page, not by index in friendsObjects, so filtered or removed
        // entries leave no gaps: row 0 is at 0, row 2 at -2 * kRowHeight.
        shown.setPosition({0, -kRowHeight * static_cast<float>(row)});
        shown.SetActive(true);
        // An invitation to the game needs no room; a challenge does.
        if (listable[at]->facebookId.empty())
            screen_refs::setUsable(listable[at]->challengeButton, challenge);
    }
    setShown(challengeHint, !challenge);
    screen_refs::setText(pageText, std::to_string(page_ + 1) + " / " + std::to_string(pages));
    setShown(pageText, pages > 1);
    setShown(previousPageButton, page_ > 0);
    setShown(nextPageButton, page_ + 1 < pages);
}
