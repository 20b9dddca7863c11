/*
 * Shows a friend request as a dialog and carries out the player's answer. A request stores the
 * asker's id and turns on the answer buttons; accepting sends that id to the backend and reports
 * the outcome in another window, while declining only closes the dialog. Both answers end in the
 * same closing step, which relies on the listener added in Awake to switch the dialog off.
 */
#include "match/photon_chat_listener2.h"

#include "core/game_manager.h"
#include "core/text_fields.h"
#include "match/added_friend_window.h"
#include "platform/backend_client.h"

#include "engine/animator.h"
#include "engine/app.h"
#include "engine/log.h"

namespace {

void setActive(const engine::Ref<engine::Element>& element, bool active) {
    if (element)
        element->SetActive(active);
}

} // namespace

void PhotonChatListener2::Awake() {
    GameManager::Instance().invitationDialog = dialog;
    if (auto* animator = dialog ? dialog->get<engine::Animator>() : nullptr)
        animator->onStateEnd.AddListener([this](const std::string& state) {
            if (state == kHideState)
                setActive(dialog, false);
        });
}

void PhotonChatListener2::showInvitationDialog(const std::string& name, const std::string& id,
                                               const std::string&) {
    friendID = name;
    friendName_ = plainText(id, kMaxShownName);
    setActive(okButton, false);
    // playHide left both answer buttons off after the previous request, so each new one turns them
    // on again.
    setActive(rejectButton, true);
    setActive(acceptButton, true);
    if (text)
        text->setText(friendName_ + " want to add you to Friends");
    setActive(dialog, true);
    if (auto* animator = dialog ? dialog->get<engine::Animator>() : nullptr)
        animator->Play(kShowState);
}

void PhotonChatListener2::accept() {
    // Copied because another request may replace friendName_ before the backend answers this one.
    const std::string name = friendName_;
    app().service<BackendClient>().AddFriend(
        friendID, lifetime().guard([this, name] {
            app().log().info("Added friend successfully");
            if (AddedFriendWindow* window = addedFriendWindow.get())
                window->showAdded(name);
        }),
        lifetime().guard([this, name](const BackendError& error) {
            app().log().error("Error adding friend: " + std::to_string(error.code));
            if (AddedFriendWindow* window = addedFriendWindow.get())
                window->showFailed(name, error);
        }));
    // The dialog closes without waiting for the backend's answer.
    playHide();
}

void PhotonChatListener2::hideDialog(const std::string&) {
    playHide();
}

// The buttons go at once, so that the answer is given once; the dialog follows when its
// animation ends.
void PhotonChatListener2::playHide() {
    setActive(rejectButton, false);
    setActive(acceptButton, false);
    auto* animator = dialog ? dialog->get<engine::Animator>() : nullptr;
    // The listener switches the dialog off when kHideState ends, so if that state can't play, the
    // dialog is switched off directly.
    if (animator != nullptr && animator->hasState(kHideState) && dialog->activeInHierarchy())
        animator->Play(kHideState);
    else
        setActive(dialog, false);
}
