#pragma once

#include "core/picture.h"

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

#include <vector>

// A seat's status panel: whether the seat still plays, and the look of its end (placed with a
// badge and, for the winner, a crown; or left, shrunk and marked). Both ends are final.
class PlayerAvatarController : public engine::Behaviour {
  public:
    bool Active = true;    // the seat still plays
    bool finished = false; // the seat has been placed (or is about to be)

    // Scene data.
    engine::Ref<engine::Element> Name;
    engine::Ref<engine::Element> Avatar;
    engine::Ref<engine::Element> MainObject; // shrunk when the player leaves
    engine::Ref<engine::Element> leftRoomObject;
    engine::Ref<engine::Element> Crown;
    engine::Ref<engine::Element> Position; // the place badge
    std::vector<Picture> PositionSprites;  // element n - 1 for place n
    engine::Ref<engine::AudioSource> PlayerLeftRoomAudio;

    // The seat's player has left the room. A seat that has finished keeps its finished look,
    // and a seat already shown as left is left as it is.
    void PlayerLeftRoom();
    // Shows the badge of place `index` (1 for first); a place with no badge picture shows none.
    void setPositionSprite(int index);
    // The seat is placed at `place` (1 for first); its name stays shown.
    void placed(int place);
};
