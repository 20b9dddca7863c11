#pragma once

#include "account/connection_lost_window.h"

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

#include <functional>
#include <optional>
#include <string>

// The connection-lost window. It lives across scene loads and registers itself as
// GameManager.connectionLost; the room side shows it when the game server cannot be reached,
// and it shows at once when the device has no network as it is made. The player dismisses it
// and carries on: the game connects again by itself. At start, with a server that does not
// answer, it tells why and offers a retry instead, as nothing else can go on.
class ConnectionLostController : public engine::Behaviour, public ConnectionLostWindow {
  public:
    // Scene content: the window, its text, its OK button and its retry button.
    engine::Ref<engine::Element> canvas, text, okButton, retryButton;

    void showDialog() override;
    // The OK button.
    void hideDialog();
    // Shows `reason` with the retry button, which calls `retry` (once per press).
    void showRefusal(const std::string& reason, std::function<void()> retry);
    // The retry button.
    void Retry();

  protected:
    void Awake() override;
    void Start() override;

  private:
    void showMode(bool refusal);

    // The scene's text for a connection lost on the way, while a refusal is shown instead.
    std::optional<std::string> lostText_;
    std::function<void()> retry_;
};
