#pragma once

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"
#include "engine/widgets.h"

#include <cstddef>

class GameConfigrationController;

// The dialog in which a player types a private room's code to join it. The code is looked up in
// the lobby's latest room list; the joiner plays for the stake the room's creator chose.
class EnterPrivateCodeDialogController : public engine::Behaviour {
  public:
    static constexpr std::size_t kCodeLength = 8;

    engine::Ref<engine::InputField> inputField;
    engine::Ref<engine::Element> confirmationText; // the hint shown while the code is too short
    engine::Ref<engine::Element> joinButton;
    engine::Ref<GameConfigrationController> GameConfiguration;
    engine::Ref<engine::Element> failedDialog; // no room has that code

    void onValueChanged();
    void JoinByRoomID();

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    bool codeComplete() const;
};
