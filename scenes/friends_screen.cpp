/*
 * Builds the menu's friends screen with its removal question, and the invitation dialog. Each
 * controller sits on an element of its own beside its windows, and is handed references to the
 * widgets it will fill, show or hide. Friend rows are not made here: the friends controller gets
 * two functions that build a row for a list and an index. The button actions capture the
 * controllers by reference, so a controller has to live as long as its buttons can be tapped.
 */
#include "scenes/friends_screen.h"

#include "core/static_strings.h"
#include "scenes/scene_parts.h"
#include "social/facebook_friends_menu.h"
#include "social/photon_chat_listener.h"
#include "social/play_fab_friend_script.h"

#include "engine/widgets.h"

#include <string>

namespace {

using engine::Element;
using engine::Vec2;
using scene_parts::button;
using scene_parts::child;
using scene_parts::form;
using scene_parts::label;
using scene_parts::sized;

constexpr Vec2 kSmallButton{200, 80};
constexpr Vec2 kEntry{620, 120};

Element& window(Element& parent, const std::string& name, Vec2 size) {
    return scene_parts::panel(parent, name, size, "window", false);
}

// A friend's row under `list`, hidden until the screen lays it out: his picture and his name.
PlayFabFriendScript& entryRow(Element& list, const char* name, int index) {
    Element& row = child(list, scene_parts::numbered(name, index), {}, false);
    row.setSize(kEntry);
    row.setPicture("row_highlight");
    auto& entry = row.add<PlayFabFriendScript>();
    // The 88-unit picture inside the 100-unit frame leaves a 6-unit border on each side.
    Element& frame = child(row, "Avatar", {-250, 0});
    frame.setSize({100, 100});
    frame.setPicture("avatar_frame");
    Element& picture = child(frame, "FriendAvatar");
    picture.setSize({88, 88});
    picture.setPicture("avatar_0");
    entry.friendAvatar = picture;
    entry.friendName = sized(label(row, "FriendName", {-60, 22}, ""), {260, 44});
    return entry;
}

// One backend friend's row: picture, name, status dot and text, challenge and remove buttons.
PlayFabFriendScript& friendEntry(Element& list, int index) {
    PlayFabFriendScript& entry = entryRow(list, "Friend", index);
    Element& row = entry.element();
    Element& dot = child(row, "StatusIndicator", {-170, -28});
    dot.setSize({22, 22});
    dot.setPicture("pawn");
    entry.statusIndicator = dot;
    entry.statusIndicatorText = sized(label(row, "StatusText", {-90, -28}, ""), {120, 36});
    // Comes after the dot and its text are assigned, so that the entry has both when the call is
    // made.
    entry.showStatus(0);
    // The action is empty because only the row's index is known here, not the friend; the entry
    // keeps the button so that an action can be added later. The same goes for the remove button.
    entry.challengeButton =
        button(row, "InviteFriendButton", {140, 0}, {190, 80}, "CHALLENGE", [] {});
    entry.removeButton = button(row, "DeleteFriend", {270, 0}, {60, 60}, "X", [] {});
    scene_parts::clickLikeTheScene(row);
    return entry;
}

// One social-network friend's row: picture, name and the invitation to the game with its reward.
PlayFabFriendScript& invitableEntry(Element& list, int index) {
    PlayFabFriendScript& entry = entryRow(list, "SocialFriend", index);
    Element& row = entry.element();
    // The amount is put into the text once, when the row is built, and the entry keeps no
    // reference to this label.
    sized(label(row, "Reward", {-60, -28},
                "Earn " + std::to_string(StaticStrings::rewardCoinsForFriendInvite) + " coins"),
          {260, 36});
    entry.challengeButton = button(row, "InviteFriendButton", {190, 0}, {190, 80}, "INVITE", [] {});
    scene_parts::clickLikeTheScene(row);
    return entry;
}

} // namespace

void buildFriendsScreen(Element& root) {
    Element& controller = root.createChild("FriendsController");
    auto& friends = controller.add<FacebookFriendsMenu>();
    // These are the functions themselves, not rows: each call makes a new row under the list it is
    // given. Their signatures have to stay alike, list and index in, entry out.
    friends.friendTemplate2 = friendEntry;
    friends.friendTemplate = invitableEntry;

    Element& screen = window(root, "FriendsMenu", {680, 1200});
    friends.friendsMenu = screen;
    label(screen, "Title", {0, 540}, "FRIENDS");
    // The capture refers to the component and not to this function's local name, so it stays valid
    // after the function returns.
    Element& close = button(screen, "CloseButton", {280, 540}, {70, 70}, "X",
                            [&friends] { friends.hideFriends(); });
    Element& input = child(screen, "FilterInput", {0, 450});
    input.setSize({520, 80});
    input.setPicture("input_field");
    auto& filter = input.add<engine::InputField>();
    // No player name is longer than this, so a filter needs no more room.
    filter.characterLimit = StaticStrings::longestPlayerName;
    friends.filterInputField = filter;
    friends.challengeHint = sized(
        label(screen, "ChallengeHint", {0, 370},
              "To challenge a friend, open your private room first: PRIVATE ROOM, then PLAY."),
        {600, 60});
    Element& list = child(screen, "List", {0, 280});
    friends.list = list;
    friends.previousPageButton = button(screen, "PreviousPageButton", {-220, -500}, {90, 70}, "<",
                                        [&friends] { friends.previousPage(); });
    friends.pageText = sized(label(screen, "PageText", {0, -500}, ""), {200, 50});
    friends.nextPageButton = button(screen, "NextPageButton", {220, -500}, {90, 70}, ">",
                                    [&friends] { friends.nextPage(); });
    // This screen has no confirming button, hence the null; the removal question below passes its
    // REMOVE button in that place.
    form(screen, {&filter}, nullptr, close);

    // Made after the friends screen, so that the question shows over it.
    Element& confirm = window(root, "ConfirmDialog", {560, 400});
    friends.confirmDialog = confirm;
    friends.confirmDialogText = sized(label(confirm, "Text", {0, 60}, ""), {500, 120});
    // One dialog serves every friend, so REMOVE has no action of its own yet; the controller holds
    // the button and the text, which both depend on the friend in question.
    Element& yes = button(confirm, "ConfirmButton", {-120, -110}, kSmallButton, "REMOVE", [] {});
    friends.confirmDialogButton = yes;
    // Closing the question keeps the friend.
    Element& no = button(confirm, "CancelButton", {120, -110}, kSmallButton, "KEEP",
                         [&confirm] { confirm.SetActive(false); });
    form(confirm, {}, &yes, no);
}

// All three buttons end in hideDialog and differ only in the word they pass, which is how the
// controller learns the answer. A changed word here has to be changed there too.
void buildInvitationDialog(Element& root) {
    Element& controller = root.createChild("InvitationController");
    auto& invitation = controller.add<PhotonChatListener>();
    Element& dialog = window(root, "InvitationDialog", {560, 480});
    invitation.dialogWindow = dialog;
    label(dialog, "Title", {0, 170}, "INVITATION");
    invitation.text = sized(label(dialog, "Text", {0, 90}, ""), {500, 90});
    label(dialog, "StakeCaption", {0, 20}, "STAKE");
    invitation.payoutCoinsText = label(dialog, "PayoutCoinsText", {0, -30}, "");
    invitation.acceptButton = button(dialog, "AcceptButton", {-120, -150}, kSmallButton, "ACCEPT",
                                     [&invitation] { invitation.hideDialog("accepted"); });
    Element& reject = button(dialog, "RejectButton", {120, -150}, kSmallButton, "REJECT",
                             [&invitation] { invitation.hideDialog("rejected"); });
    invitation.rejectButton = reject;
    // OK spans -100 to 100 across, over parts of both ACCEPT (-220 to -20) and REJECT (20 to 220),
    // so it cannot be shown together with them. The controller holds all three buttons.
    invitation.okButton = button(dialog, "OkButton", {0, -150}, kSmallButton, "OK",
                                 [&invitation] { invitation.hideDialog("ok"); });
    // REJECT is passed as the closing button, and ACCEPT is deliberately not passed as the
    // confirming one, so accepting stays tied to its own button.
    form(dialog, {}, nullptr, reject);
}
