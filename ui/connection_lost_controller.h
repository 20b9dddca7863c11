#pragma once

#include "account/connection_lost_window.h"

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

// The connection-lost window. It lives across scene loads and registers itself as
// GameManager.connectionLost; the room side shows it when the game server cannot be reached,
// and it shows at once when the device has no network as it is made. The player dismisses it
// and carries on: the game connects again by itself.
class ConnectionLostController : public engine::Behaviour, public ConnectionLostWindow {
  public:
    // Scene content: the window itself.
    engine::Ref<engine::Element> canvas;

    void showDialog() override;
    // The window's button.
    void hideDialog();

  protected:
    void Awake() override;
    void Start() override;
};
