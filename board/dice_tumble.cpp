#include "board/dice_tumble.h"

#include "engine/element.h"

#include <string>

namespace {
// Faces that never repeat the one before, and a turn that does not look regular.
constexpr int kFaces[] = {3, 6, 2, 5, 1, 4};
constexpr float kTurnDegrees = 47;
} // namespace

void DiceTumble::OnEnable() {
    step_ = 0;
    tumble();
    InvokeRepeating(kTumbleCall, kFaceSeconds, kFaceSeconds, [this] { tumble(); });
}

void DiceTumble::OnDisable() {
    CancelInvoke(kTumbleCall);
    element().setRotation(0);
}

void DiceTumble::tumble() {
    element().setPicture("dice_" + std::to_string(kFaces[step_ % 6]));
    element().setRotation(kTurnDegrees * static_cast<float>(step_ % 8));
    ++step_;
}
