#include "match/play_fab_add_friend.h"

#include "core/game_manager.h"
#include "match/game_gui_controller.h"

#include "engine/animator.h"

namespace {

engine::Animator* animatorOf(const engine::Ref<engine::Element>& element) {
    return element ? element->get<engine::Animator>() : nullptr;
}

} // namespace

void PlayFabAddFriend::Awake() {
    if (engine::Animator* animator = animatorOf(menuObject))
        animator->onStateEnd.AddListener(lifetime().guard([this](const std::string& state) {
            if (state == kHideState && menuObject)
                menuObject->SetActive(false);
        }));
}

void PlayFabAddFriend::showMenu() {
    if (!menuObject)
        return;
    menuObject->SetActive(true);
    if (engine::Animator* animator = animatorOf(menuObject))
        animator->Play(kShowState);
}

// The menu closes when its animation ends; a menu not on screen closes at once.
void PlayFabAddFriend::hideMenu() {
    if (!menuObject)
        return;
    engine::Animator* animator = animatorOf(menuObject);
    if (animator != nullptr && animator->hasState(kHideState) && menuObject->activeInHierarchy())
        animator->Play(kHideState);
    else
        menuObject->SetActive(false);
}

void PlayFabAddFriend::AddFriend() {
    hideMenu();
    GameGUIController* controller = match.get();
    if (controller == nullptr || GameManager::Instance().offlineMode)
        return;
    if (const std::optional<std::string> candidate = controller->firstOtherHuman())
        controller->AddFriendButtonClick(*candidate);
}

// While the stake is at play the player is asked first, as by the exit button.
void PlayFabAddFriend::LeaveGame() {
    hideMenu();
    if (GameGUIController* controller = match.get())
        controller->ExitButton();
}
