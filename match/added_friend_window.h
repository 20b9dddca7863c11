#pragma once

#include "platform/backend_client.h"

#include "engine/behaviour.h"
#include "engine/element.h"

#include <string>

// The window that tells how a friend addition went, on its own element: the card's add-friend
// button and the friend-request dialog's accept button both end in it.
class AddedFriendWindow : public engine::Behaviour {
  public:
    engine::Ref<engine::Element> text;

    void showAdded(const std::string& name);
    void showFailed(const std::string& name, const BackendError& error);
    // The OK button.
    void Close();

  private:
    void show(const std::string& message);
};
