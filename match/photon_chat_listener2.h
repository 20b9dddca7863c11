#pragma once

#include "engine/behaviour.h"
#include "engine/element.h"

#include <string>

class AddedFriendWindow;

// The friend-request dialog of the match: an opponent asks to be friends; accepting adds him to
// this player's backend friends (he has added this player to his already). Declining sends
// nothing. It registers its dialog as the current invitation dialog while it lives.
class PhotonChatListener2 : public engine::Behaviour {
  public:
    static constexpr const char* kShowState = "AddFriendAnimation";
    static constexpr const char* kHideState = "InvitationDialogHide";
    // The longest asker's name the dialog shows.
    static constexpr std::size_t kMaxShownName = 24;

    engine::Ref<engine::Element> dialog; // with an Animator of the two states
    engine::Ref<engine::Element> text, okButton, rejectButton, acceptButton;
    engine::Ref<AddedFriendWindow> addedFriendWindow;
    std::string friendID; // the asker's backend id

    // `name`: the asker's backend id; `id`: his display name, as the match event carried it;
    // `room`: none for a friend request.
    void showInvitationDialog(const std::string& name, const std::string& id,
                              const std::string& room);
    void accept();
    void hideDialog(const std::string& answer);

  protected:
    void Awake() override;

  private:
    void playHide();
    std::string friendName_; // as shown
};
