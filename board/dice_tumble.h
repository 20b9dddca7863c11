#pragma once

#include "engine/behaviour.h"

// The roll animation's look: while its element is shown it shows another face, turned a little
// further, every kFaceSeconds, like a dice tumbling on the table. The faces follow a fixed
// order, so the game's random source is left to the game.
class DiceTumble : public engine::Behaviour {
  public:
    static constexpr double kFaceSeconds = 0.08;
    static constexpr const char* kTumbleCall = "tumble";

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void tumble();
    int step_ = 0;
};
