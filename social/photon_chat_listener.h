#pragma once

#include "account/invitation_dialog.h"

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

#include <string>

// The menu's invitation dialog: a friend asks the player into his private room for a stake.
// Accepting joins that room by its code through the room service, after leaving the room the
// player waits in, if any; declining changes nothing. Registered as GameManager.invitationDialog
// while it lives, so that the chat side shows invitations only in the menu.
class PhotonChatListener : public engine::Behaviour, public InvitationDialog {
  public:
    using ElementRef = engine::Ref<engine::Element>;

    // Scene content.
    ElementRef dialogWindow;
    ElementRef text, okButton, rejectButton, acceptButton, payoutCoinsText;

    // The invitation shown last: only it can be joined.
    std::string roomName;
    int offeredStake = 0;
    // The player had to leave a room first; the deferred join has been made.
    bool leftRoom = false;
    bool Joined = false;

    void showInvitationDialog(int type, const std::string& name, const std::string& id,
                              const std::string& room, int tableNumber) override;
    // "accepted" joins the offered room; any other answer only closes the dialog.
    void hideDialog(const std::string& a);
    void JoinRoom(const std::string& a);

  protected:
    void Awake() override;

  private:
    // The table choice before the player accepted, given back when the stake is too high.
    struct Choice {
        int type = 0;
        bool joinedById = false;
        int payoutCoins = 0;
    };
    Choice before_;
};
