#pragma once

#include <string>

// The menu's invitation dialog as the chat side sees it: found on the element registered as
// GameManager.invitationDialog. Another scene's dialog (the match's friend request) is not one,
// so an invitation arriving there is not shown.
class InvitationDialog {
  public:
    virtual ~InvitationDialog() = default;

    // `name` is the sender's name as his own record gives it, `id` the stake in decimal, `room`
    // the room's code; `type` and `tableNumber` are 0 and unused.
    virtual void showInvitationDialog(int type, const std::string& name, const std::string& id,
                                      const std::string& room, int tableNumber) = 0;
};
