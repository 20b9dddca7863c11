#include "match/added_friend_window.h"

#include "engine/element.h"

void AddedFriendWindow::showAdded(const std::string& name) {
    show(name + " is in your friends list now.");
}

// The backend's refusal is not a success: the player is told, and what he can do.
void AddedFriendWindow::showFailed(const std::string& name, const BackendError& error) {
    show("Could not add " + name + " to your friends (" + error.message +
         "). Check your connection and try again.");
}

void AddedFriendWindow::show(const std::string& message) {
    if (text)
        text->setText(message);
    element().SetActive(true);
}

void AddedFriendWindow::Close() {
    element().SetActive(false);
}
